#include "ui/PaintBands.h"

#include <QPainter>
#include <QTransform>

#include <cmath>

namespace velmora::PaintBands {

void draw(QPainter& painter, const QRectF& area, const std::function<void()>& paint) {
    const QTransform device = painter.deviceTransform();
    // Only scaling (and moving) is split: the bands are whole device lines.
    if (device.type() <= QTransform::TxTranslate || device.type() > QTransform::TxScale) {
        paint();
        return;
    }
    // One line more each way: a filtered edge reaches into it.
    const QRect lines = device.mapRect(area).toAlignedRect().adjusted(0, -1, 0, 1);
    if (lines.height() <= kLines) {
        paint();
        return;
    }
    // The band, a rectangle of device lines, as a clip in the painter's
    // coordinates: the inverse of a scale maps it to a rectangle again.
    const QTransform toLogical = device.inverted();
    for (int top = lines.top(); top <= lines.bottom(); top += kLines) {
        const QRectF band = toLogical.mapRect(QRectF(lines.left(), top, lines.width(), kLines));
        painter.save();
        painter.setClipRect(band, Qt::IntersectClip);
        paint();
        painter.restore();
    }
}

} // namespace velmora::PaintBands
