#include "launcher/grid/ColumnEffect.h"

#include "ui/Blur.h"
#include "ui/LargeImage.h"

#include <QPainter>

namespace velmora {

ColumnEffect::ColumnEffect(QWidget* widget) : QGraphicsEffect(widget), widget_(widget) {}

void ColumnEffect::setLook(double scale, double opacity, double blur) {
    if (scale == scale_ && opacity == opacity_ && blur == blur_)
        return;
    scale_ = scale;
    opacity_ = opacity;
    blur_ = blur;
    // At rest and sharp the column paints straight onto the panel.
    setEnabled(!(scale_ == 1 && opacity_ == 1 && blur_ < 0.01));
    // At rest, or faded out with the hidden launcher, nothing is drawn from
    // the kept picture.
    if (!isEnabled() || opacity_ <= 0)
        picture_ = QPixmap();
    update();
}

QPixmap& ColumnEffect::render(QPainter* painter, QPoint* offset) {
    // What `sourcePixmap(Qt::LogicalCoordinates, offset, NoPad)` draws, into
    // the kept picture.
    const QRect area = widget_->rect();
    *offset = area.topLeft();
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    const QSize size = area.size() * dpr;
    if (picture_.size() != size || picture_.devicePixelRatio() != dpr) {
        // A screen-sized picture made at each showing: on memory of its own
        // (`LargeImage`), handed over to the pixmap as it is.
        picture_ = QPixmap::fromImage(LargeImage::make(size, QImage::Format_ARGB32_Premultiplied),
                                      Qt::NoFormatConversion);
        picture_.setDevicePixelRatio(dpr);
    }
    picture_.fill(Qt::transparent);
    widget_->render(&picture_, -area.topLeft(), QRegion(), QWidget::DrawChildren);
    return picture_;
}

void ColumnEffect::draw(QPainter* painter) {
    if (opacity_ <= 0)
        return;
    QPoint offset;
    QPixmap pixmap = widget_
                         ? render(painter, &offset)
                         : sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    if (pixmap.isNull())
        return;
    if (blur_ >= 0.01) {
        QImage image = pixmap.toImage();
        const double dpr = pixmap.devicePixelRatio();
        image = Blur::blurredLarge(image, blur_ * dpr, 2);
        image.setDevicePixelRatio(dpr);
        pixmap = QPixmap::fromImage(image);
    }
    painter->save();
    painter->setOpacity(opacity_);
    const QRectF bounds = boundingRect();
    const QPointF centre = bounds.center();
    painter->translate(centre);
    painter->scale(scale_, scale_);
    painter->translate(-centre);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(offset, pixmap);
    painter->restore();
}

} // namespace velmora
