/*
 * Looks up an installed colour emoji family once and builds fonts that try it before the base
 * family.
 */
#include "ui/Fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace velmora {

QString emojiFamily() {
    // The colour emoji fonts of the desktops, the one Debian installs first.
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const char* name : {"Noto Color Emoji", "Twemoji", "JoyPixels", "Apple Color Emoji",
                                 "Segoe UI Emoji", "Emoji One"})
            if (installed.contains(QLatin1String(name)))
                return QString::fromLatin1(name);
        // The empty result is kept too, so a font installed later goes unnoticed until the program
        // restarts.
        return QString();
    }();
    return family;
}

QFont emojiFont(const QFont& base, int pixels) {
    QFont font = base;
    font.setPixelSize(pixels);
    const QString family = emojiFamily();
    // With no emoji family found, the copy differs from base only in size.
    if (!family.isEmpty())
        font.setFamilies({family, base.family()});
    return font;
}

} // namespace velmora
