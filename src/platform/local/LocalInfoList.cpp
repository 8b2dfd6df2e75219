/*
 * Answers lookups from constants compiled into the program, comparing the key with each known name
 * in turn; the comparison is case-sensitive.
 */
#include "platform/local/LocalInfoList.h"

#ifndef VELMORA_BUILD_NUMBER
// Has to be a quoted string, because QStringLiteral accepts nothing but a literal.
#define VELMORA_BUILD_NUMBER "1"
#endif

namespace velmora {

QVariant LocalInfoList::value(const QString& key) const {
    if (key == QLatin1String("CFBundleShortVersionString"))
        return QStringLiteral(VELMORA_VERSION);
    if (key == QLatin1String("CFBundleVersion"))
        return QStringLiteral(VELMORA_BUILD_NUMBER);
    if (key == QLatin1String("CFBundleIdentifier"))
        return QStringLiteral("com.zorvane.velmora");
    if (key == QLatin1String("VelmoraSiteURL"))
        return QStringLiteral(VELMORA_SITE_URL);
    // What voice commands tell the user about the microphone and speech
    // recognition they use.
    if (key == QLatin1String("NSMicrophoneUsageDescription"))
        return QStringLiteral("velmora listens to the microphone only while you hold the voice "
                              "shortcut, and never saves or sends audio.");
    if (key == QLatin1String("NSSpeechRecognitionUsageDescription"))
        return QStringLiteral("velmora recognises your voice commands on this computer; what you "
                              "say never leaves it.");
    // An invalid QVariant, so a caller can tell an unknown key from a known one whose text is
    // empty, such as an unset site address.
    return {};
}

} // namespace velmora
