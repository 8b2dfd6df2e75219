#pragma once

#include <QRect>
#include <QtGlobal>

#include <functional>

namespace velmora {

/// What the screen shows, read straight from the display a band of rows at
/// a time: the desktop under a panel about to show, for its frosted
/// backdrop. Where the display offers no such reading (offscreen, Wayland,
/// a display on another machine) the service is not installed or answers
/// false, and the toolkit's own screen grab stands in.
class ScreenPixels {
public:
    /// `rows` rows of the area, top to bottom, `bytesPerLine` apart: 32-bit
    /// pixels 0xAARRGGBB whose alpha byte means nothing (the screen is
    /// opaque). Valid only during the call.
    using Band = std::function<void(const uchar* bits, qsizetype bytesPerLine, int rows)>;

    virtual ~ScreenPixels() = default;

    /// Hands every row of `area` (global coordinates in device pixels) to
    /// `take`, at most `bandRows` at a time. False when the area cannot be
    /// read; the bands handed over by then are to be thrown away.
    virtual bool read(const QRect& area, int bandRows, const Band& take) = 0;
};

} // namespace velmora
