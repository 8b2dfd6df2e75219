#pragma once

#include <QImage>
#include <QPixmap>
#include <QPointF>
#include <QRect>

class QPainter;

namespace velmora {

/// A cached picture of the grid (an icon with its shadow, a label) and the
/// part of it that holds anything: its pixels that are not fully clear.
/// Drawn from that part alone it gives the pixels the whole picture gives,
/// as the clear pixels around it leave what is under them as it is, while
/// a scaled frame filters only the part (a tile's shadow margin and the
/// ends of its label line are most of its picture).
class InkedPixmap {
public:
    InkedPixmap() = default;
    explicit InkedPixmap(QPixmap pixmap);

    const QPixmap& pixmap() const { return pixmap_; }
    /// The smallest rectangle of the picture's device pixels that holds
    /// every pixel not fully clear; empty when all of it is clear.
    const QRect& inked() const { return inked_; }

    /// Draws the picture with its top left corner at `at`. Without scaling
    /// or rotation it lands on whole device pixels and is copied as it is,
    /// the fast path of the raster engine; under a smooth scale its inked
    /// part is filtered here, as the engine would filter it, and copied so;
    /// turned, it is filtered by the engine a few lines at a time
    /// (`PaintBands`).
    void draw(QPainter& painter, QPointF at) const;

    /// The rectangle `inked()` gives for `image`.
    static QRect inkedRect(const QImage& image);

private:
    bool filtersItself() const { return !image_.isNull(); }

    QPixmap pixmap_;
    /// The pixmap's pixels (shared with it) when this class filters them
    /// itself: premultiplied pixels with a clear pixel around the ink.
    /// Null otherwise.
    QImage image_;
    QRect inked_;
};

} // namespace velmora
