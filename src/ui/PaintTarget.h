#pragma once

#include <QPoint>
#include <QRect>
#include <QRegion>

#include <optional>

class QPainter;

namespace velmora {

/// The 32-bit pixels a painter paints into, where a pixel written there
/// straight is the pixel the painter would draw: a raster image at whole
/// device pixels, with no clip, opacity or composition of the painter's
/// own. A frame writes the opaque pixels of a large picture there line by
/// line, where the engine would first intersect its clip with each
/// rectangle of a repaint of hundreds.
struct PaintTarget {
    uchar* bits = nullptr;
    qsizetype bytesPerLine = 0;
    /// The image's pixels, in device pixels.
    QRect bounds;
    /// A point of the painter's coordinates plus `offset` is the device
    /// pixel it falls on.
    QPoint offset;
    /// Where the painter may paint, in device pixels: the repaint's region
    /// of a widget's painting; all of `bounds` when empty.
    QRegion allowed;

    /// The painter's target, when it is one; none otherwise (a picture of
    /// another kind, a transform, a clip, opacity, another composition).
    static std::optional<PaintTarget> of(QPainter& painter);

    /// The part of `region` (in the painter's coordinates) the painter
    /// may paint, in device pixels.
    QRegion reach(const QRegion& region) const;
    /// Where the device pixel `device` (within `bounds`) lies.
    uchar* at(QPoint device) const {
        return bits + qsizetype(device.y() - bounds.top()) * bytesPerLine +
               qsizetype(device.x() - bounds.left()) * 4;
    }
};

} // namespace velmora
