#pragma once

#include <QList>
#include <QRect>
#include <QRegion>

namespace velmora::RepaintRegion {

/// How much larger than the region its cover may be: a quarter.
inline constexpr double kSlack = 0.25;

/// A cover of `region` by fewer, larger rectangles, at most `slack` larger
/// in area: bands of rectangles (rectangles of the same top and height)
/// are joined with the bands above them into strips, a strip's columns
/// those of all its bands, while a strip stays within the slack of what it
/// covers; what slack a strip has left then joins its columns across the
/// gaps between them. A frame repaints and the window system copies each
/// rectangle of a repaint on its own: a union of many tiles in different
/// poses is hundreds of thin rectangles, whose count costs more than the
/// few pixels the cover adds.
QRegion coarsened(const QRegion& region, double slack = kSlack);

/// The union of `rects`, joined in pairs, then the pairs in pairs, and so
/// on: the same region as adding them one by one, whose every step walks
/// all the rectangles added before (the hundreds of thin pieces of tiles
/// in different poses, several times a frame).
QRegion united(const QList<QRect>& rects);

} // namespace velmora::RepaintRegion
