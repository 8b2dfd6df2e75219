#pragma once

#include <QFont>

namespace velmora {

/// `base` at `pixels` pixels in the semibold weight, as the launcher's chips
/// and bar captions draw their text.
inline QFont semibold(const QFont& base, int pixels) {
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace velmora
