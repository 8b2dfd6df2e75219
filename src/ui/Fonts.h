#pragma once

#include <QFont>
#include <QString>

namespace velmora {

/// `base` at `pixels` pixels in the semibold weight, as the launcher's chips
/// and bar captions draw their text.
inline QFont semibold(const QFont& base, int pixels) {
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(QFont::DemiBold);
    return font;
}

/// `base` at `pixels` pixels, drawing emoji with the desktop's colour emoji
/// font where one is installed: without it the system font (DejaVu Sans
/// covers many emoji as outlines) would draw them before any fallback does.
/// Other characters still come from `base`'s family.
QFont emojiFont(const QFont& base, int pixels);

/// The installed colour emoji font family ("Noto Color Emoji"); empty when
/// none of the known ones is installed.
QString emojiFamily();

} // namespace velmora
