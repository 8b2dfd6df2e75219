#include "ui/InkedPixmap.h"

#include "ui/PaintBands.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace velmora {

InkedPixmap::InkedPixmap(QPixmap pixmap)
    : pixmap_(std::move(pixmap)), inked_(inkedRect(pixmap_.toImage())) {}

QRect InkedPixmap::inkedRect(const QImage& image) {
    if (image.isNull())
        return {};
    if (!image.hasAlphaChannel())
        return image.rect();
    const QImage argb = image.format() == QImage::Format_ARGB32_Premultiplied ||
                                image.format() == QImage::Format_ARGB32
                            ? image
                            : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int left = argb.width(), right = -1, top = argb.height(), bottom = -1;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        int first = 0;
        while (first < argb.width() && qAlpha(line[first]) == 0)
            ++first;
        if (first == argb.width())
            continue;
        int last = argb.width() - 1;
        while (qAlpha(line[last]) == 0)
            --last;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

void InkedPixmap::draw(QPainter& painter, QPointF at) const {
    if (inked_.isEmpty())
        return; // all clear: nothing to draw
    const double dpr = pixmap_.devicePixelRatio();
    const QTransform& device = painter.deviceTransform();
    const QTransform::TransformationType type = painter.transform().type();
    if (type > QTransform::TxScale) {
        // Turned or in perspective: the whole picture, as the filter's
        // reach varies across it.
        PaintBands::draw(painter, QRectF(at, pixmap_.deviceIndependentSize()),
                         [&] { painter.drawPixmap(at, pixmap_); });
        return;
    }
    if (type == QTransform::TxScale) {
        // The whole picture, for the same filtering, under a clip of its
        // part. A filtered pixel reads the picture a pixel around where it
        // falls, and a pixel the clip's rounded edge cuts off falls up to a
        // pixel of the frame (1 / scale of the picture's) inside it: with
        // that much clear room around the ink, such a pixel reads only
        // clear ones, and left out it changes nothing.
        const double scale = std::min(std::fabs(device.m11()), std::fabs(device.m22())) / dpr;
        if (scale <= 0)
            return;
        const int reach = int(std::ceil(1 / scale)) + 2;
        const QRect part = inked_.adjusted(-reach, -reach, reach, reach) & pixmap_.rect();
        const QRectF area(at + QPointF(part.topLeft()) / dpr, QSizeF(part.size()) / dpr);
        painter.save();
        painter.setClipRect(area, Qt::IntersectClip);
        PaintBands::draw(painter, area, [&] { painter.drawPixmap(at, pixmap_); });
        painter.restore();
        return;
    }
    // Copied to whole device pixels, unfiltered, under a clip of the inked
    // part with a clear pixel around it, which no rounding of the clip cuts.
    const QPointF d = device.map(at);
    const QPointF to = device.inverted().map(QPointF(std::round(d.x()), std::round(d.y())));
    const QRect room = inked_.adjusted(-1, -1, 1, 1);
    painter.save();
    painter.setClipRect(QRectF(to + QPointF(room.topLeft()) / dpr, QSizeF(room.size()) / dpr),
                        Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawPixmap(to, pixmap_);
    painter.restore();
}

} // namespace velmora
