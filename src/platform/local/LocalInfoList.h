#pragma once

#include "core/host/InfoList.h"

namespace velmora {

/// The information-list values fixed by the build: the version from the
/// project version, the build number from VELMORA_BUILD_NUMBER and the site
/// address from VELMORA_SITE_URL (empty unless the build sets one), and
/// the texts that say why voice commands use the microphone and speech
/// recognition ("NSMicrophoneUsageDescription",
/// "NSSpeechRecognitionUsageDescription").
class LocalInfoList : public InfoList {
public:
    QVariant value(const QString& key) const override;
};

} // namespace velmora
