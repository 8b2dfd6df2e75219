/*
 * Decides whether a painter's pixels can be written directly, and where they lie. `of` gives up at
 * the first condition that fails and otherwise fills in a target; `reach` then turns a region of
 * the painter's into the device pixels that may be written. The target holds a bare pointer into
 * the image, so it must not outlive it.
 */
#include "ui/PaintTarget.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QTransform>

#include <cmath>

namespace velmora {

std::optional<PaintTarget> PaintTarget::of(QPainter& painter) {
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || painter.hasClipping() ||
        painter.opacity() != 1.0 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return std::nullopt;
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return std::nullopt;
    auto* image = static_cast<QImage*>(device);
    // A copy shared with the image would be written too.
    if (!image->isDetached())
        return std::nullopt;
    switch (image->format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        break;
    default:
        return std::nullopt;
    }
    const QTransform& transform = painter.deviceTransform();
    // Only moves by whole pixels pass: 12.0 does, 12.5 does not, so the casts to int below lose
    // nothing.
    if (transform.type() > QTransform::TxTranslate ||
        transform.dx() != std::round(transform.dx()) ||
        transform.dy() != std::round(transform.dy()))
        return std::nullopt;
    PaintTarget target;
    // The engine paints into these very pixels: not detached again here.
    target.bits = const_cast<uchar*>(image->constBits());
    target.bytesPerLine = image->bytesPerLine();
    target.bounds = image->rect();
    target.offset = QPoint(int(transform.dx()), int(transform.dy()));
    target.allowed = engine->systemClip();
    return target;
}

QRegion PaintTarget::reach(const QRegion& region) const {
    QRegion device = region.translated(offset) & bounds;
    // An empty region here means no limit; intersecting with it would leave nothing to paint.
    if (!allowed.isEmpty())
        device &= allowed;
    return device;
}

} // namespace velmora
