#pragma once

#include <QRectF>

#include <functional>

class QPainter;

namespace velmora::PaintBands {

/// The most device lines drawn at once by `draw`. Qt's raster engine splits a
/// filtered (scaled, smooth) picture of more lines than about 96 across its
/// thread pool; for the pictures of the grid the pool's wake-ups cost more
/// CPU than the blending they share out.
inline constexpr int kLines = 30;

/// Calls `paint` once per band of at most `kLines` device lines across
/// `area` (in the painter's current coordinates: what `paint` draws must lie
/// within it), with the painter's clip narrowed to the band, so that each
/// band is blended on this thread. The pixels are those of one call of
/// `paint`: a filtered picture is fetched line by line from each line's own
/// start. Without a scale or rotation, or for an area of few lines, `paint`
/// is called once as it stands.
void draw(QPainter& painter, const QRectF& area, const std::function<void()>& paint);

} // namespace velmora::PaintBands
