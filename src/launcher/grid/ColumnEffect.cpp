#include "launcher/grid/ColumnEffect.h"

#include "launcher/grid/TileGrid.h"

#include "ui/Blur.h"
#include "ui/LargeImage.h"
#include "ui/PaintBands.h"
#include "ui/RepaintRegion.h"

#include <QPaintEngine>
#include <QPainter>

#include <cmath>

namespace velmora {

namespace {

/// Pixels around each rectangle of the content that the scaled picture's
/// filter reaches into, and the rounding of a scaled edge.
constexpr int kReach = 2;

/// How far past a mapped right or bottom edge the pixel beyond it is taken:
/// the last bits of the arithmetic that maps a width (a millionth of a
/// pixel).
constexpr double kEdgeSlop = 1e-6;

} // namespace

ColumnEffect::ColumnEffect(QWidget* widget) : QGraphicsEffect(widget), widget_(widget) {}

void ColumnEffect::setContent(Parts content) {
    content_ = std::move(content);
    invalidate();
}

void ColumnEffect::setChanging(Content changing) {
    changing_ = std::move(changing);
}

void ColumnEffect::setDirect(Direct direct, Parts beside) {
    direct_ = std::move(direct);
    beside_ = std::move(beside);
}

void ColumnEffect::setStep(std::function<void()> step) {
    step_ = std::move(step);
}

bool ColumnEffect::picturing() const {
    return opacity_ > 0 && blur_ < 0.01 && !(scale_ == 1 && opacity_ == 1);
}

QTransform ColumnEffect::transform() const {
    const QPointF centre = boundingRect().center();
    QTransform t;
    t.translate(centre.x(), centre.y());
    t.scale(scale_, scale_);
    t.translate(-centre.x(), -centre.y());
    return t;
}

QList<QRect> ColumnEffect::content() const {
    if (!widget_)
        return {};
    if (!content_)
        return {widget_->rect()};
    return withReach(content_());
}

QList<QRect> ColumnEffect::withReach(const QList<QRect>& rects) const {
    const QRect whole = widget_->rect();
    QList<QRect> reached;
    reached.reserve(rects.size());
    for (const QRect& rect : rects) {
        // An empty rectangle covers nothing, however much room it is given.
        if (rect.isEmpty())
            continue;
        const QRect part = rect.adjusted(-kReach, -kReach, kReach, kReach) & whole;
        if (!part.isEmpty())
            reached.append(part);
    }
    return reached;
}

QRegion ColumnEffect::covered() const {
    if (!widget_ || opacity_ <= 0)
        return {};
    // A blurred widget spreads over its edges: all of it.
    if (blur_ >= 0.01)
        return widget_->rect();
    QList<QRect> rects = content();
    if (scale_ != 1) {
        // Each rectangle of the content mapped on its own, a few dozen
        // (the tiles, the rows), rather than the hundreds of pieces of
        // their union: a scale and a translation map a union to the union
        // of what they map its parts to, and a mapped rectangle rounded
        // outwards holds the pixels whose squares meet it, however the
        // union is cut into rectangles. A piece's left and top edges are a
        // rectangle's own or lie inside one, and map alike; its right and
        // bottom edges are reached through its width and height, which
        // differ from cut to cut in their last bits. Where such an edge
        // falls on a pixel's border, the slop takes the pixel beyond it,
        // rather than leave out one that another cut would take.
        const QTransform t = transform();
        const QRect whole = widget_->rect();
        for (QRect& rect : rects)
            rect = t.mapRect(QRectF(rect))
                       .adjusted(0, 0, kEdgeSlop, kEdgeSlop)
                       .toAlignedRect()
                       .adjusted(-kReach, -kReach, kReach, kReach) &
                   whole;
    }
    return RepaintRegion::united(rects);
}

void ColumnEffect::setLook(double scale, double opacity, double blur) {
    if (scale == scale_ && opacity == opacity_ && blur == blur_)
        return;
    // Where the last step drew; at rest the widget drew itself, where it
    // paints now.
    const QRegion before = picturing() ? covered_ : covered();
    // Nothing of the widget was kept while it was not drawn from the
    // picture (hidden, at rest, blurred): its content may have changed.
    if (!picturing())
        invalidate();
    if (step_)
        step_();
    scale_ = scale;
    opacity_ = opacity;
    blur_ = blur;
    covered_ = covered();
    repaint(before);
}

void ColumnEffect::repaint(const QRegion& before) {
    if (!widget_)
        return;
    // In a few large rectangles rather than the hundreds of the tiles'
    // outlines: each rectangle is painted and sent to the display on its own.
    const QRegion dirty = RepaintRegion::coarsened(before + covered_);
    if (dirty.isEmpty())
        return;
    // Through the parent: the widget's own update would be widened to the
    // effect's whole bounding rectangle.
    if (QWidget* parent = widget_->parentWidget()) {
        asked_ += dirty.translated(widget_->pos());
        parent->update(dirty.translated(widget_->pos()));
    } else {
        invalidate();
        update();
    }
}

QRegion ColumnEffect::sourceFor(const QPainter& painter) const {
    const QRect whole = widget_->rect();
    const QPaintEngine* engine = painter.paintEngine();
    const QRegion clip = engine ? engine->systemClip() : QRegion();
    if (clip.isEmpty())
        return whole;
    // From device pixels to the widget's coordinates, then back through
    // the look: the part of the widget the clipped frame samples.
    bool invertible = false;
    const QTransform toWidget = (transform() * painter.deviceTransform()).inverted(&invertible);
    if (!invertible)
        return whole;
    QRegion source;
    for (const QRect& rect : clip)
        source += toWidget.mapRect(QRectF(rect))
                      .toAlignedRect()
                      .adjusted(-kReach, -kReach, kReach, kReach);
    return source & whole;
}

void ColumnEffect::giveBack() {
    // The pages given back read as clear.
    LargeImage::giveBack(picture_.toImage());
    invalidate();
    drawn_ = QRegion();
}

void ColumnEffect::clearPicture(const QRegion& part) {
    // A few lines at a time, on this thread (`PaintBands`).
    QPainter clear(&picture_);
    clear.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& rect : part)
        for (int top = rect.top(); top <= rect.bottom(); top += PaintBands::kLines)
            clear.fillRect(QRect(rect.left(), top, rect.width(),
                                 std::min(PaintBands::kLines, rect.bottom() + 1 - top)),
                           Qt::transparent);
}

void ColumnEffect::render(const QRegion& pictured, const QRegion& source, qreal dpr,
                          bool gridStraight) {
    const QSize size = widget_->size() * dpr;
    if (picture_.size() != size || picture_.devicePixelRatio() != dpr) {
        // On memory of its own (`LargeImage`), handed to the pixmap as it
        // is, and clear: its pages are had only where the frames draw the
        // widget's content (the rows around the grid).
        QImage memory = LargeImage::makeClear(size, QImage::Format_ARGB32_Premultiplied);
        picture_ = QPixmap::fromImage(std::move(memory), Qt::NoFormatConversion);
        picture_.setDevicePixelRatio(dpr);
        invalidate();
        drawn_ = QRegion();
    }
    // A frame's filter reaches a little past the content: there the
    // picture must be clear, not what the widget showed there before.
    const QRegion left = drawn_ - pictured;
    if (!left.isEmpty())
        clearPicture(left);
    drawn_ &= pictured;
    valid_ &= pictured;
    // What changes on its own is made again at every frame: all of it
    // where nothing says what that is. With the grid drawn straight the
    // picture holds only what lies outside the grid, which the grid's
    // painting never reaches (it is cut at its edges): its tiles' motion
    // changes nothing in it.
    if (!gridStraight) {
        if (changing_)
            valid_ -= changing_();
        else
            invalidate();
    }
    const QRegion needed = (source & pictured) - valid_;
    valid_ += needed;
    drawn_ += needed;
    if (needed.isEmpty())
        return;
    clearPicture(needed);
    // `render` puts the top left corner of the region it draws at the
    // offset given.
    widget_->render(&picture_, needed.boundingRect().topLeft(), needed, QWidget::DrawChildren);
}

void ColumnEffect::draw(QPainter* painter) {
    if (opacity_ <= 0)
        return;
    if (!widget_ || (scale_ == 1 && opacity_ == 1 && blur_ < 0.01)) {
        // At rest and sharp: as if there were no effect.
        asked_ = QRegion();
        drawSource(painter);
        return;
    }
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    if (blur_ >= 0.01) {
        // Blurred (under an open folder's panel): the whole widget, which
        // the blur spreads over its edges.
        asked_ = QRegion();
        const QRect whole = widget_->rect();
        QImage image(whole.size() * dpr, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        widget_->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        image = Blur::blurredLarge(image, blur_ * dpr, 2);
        image.setDevicePixelRatio(dpr);
        const QPixmap pixmap = QPixmap::fromImage(std::move(image));
        painter->save();
        painter->setOpacity(opacity_);
        painter->setTransform(transform(), true);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        PaintBands::draw(*painter, QRectF(QPointF(), pixmap.deviceIndependentSize()),
                         [&] { painter->drawPixmap(QPointF(), pixmap); });
        painter->restore();
        return;
    }

    // What this frame repaints beyond what the look asked for, the widget
    // asked for itself: its content changed there.
    const QPaintEngine* engine = painter->paintEngine();
    const QRegion clip = engine ? engine->systemClip() : QRegion();
    bool invertible = false;
    const QTransform toWidget = painter->deviceTransform().inverted(&invertible);
    if (clip.isEmpty() || !invertible || !widget_->parentWidget()) {
        invalidate();
    } else {
        QRegion changed;
        for (const QRect& rect : clip)
            changed += toWidget.mapRect(QRectF(rect)).toAlignedRect();
        valid_ -= changed - asked_.translated(-widget_->pos());
    }
    asked_ = QRegion();

    // The grid of tiles, when there is one to draw straight into the frame,
    // goes there rather than through the picture: each tile is one picture
    // already, and nothing of it overlaps.
    TileGrid* grid = direct_ ? direct_() : nullptr;
    QRegion pictured;
    QRect gridArea;
    if (grid) {
        gridArea = QRect(grid->mapTo(widget_, QPoint(0, 0)), grid->size());
        // The grid's tiles reach a filter's width past the grid's edges at
        // most, where the picture holds nothing of them: it is clear there.
        pictured = RepaintRegion::united(beside_ && content_ ? withReach(beside_()) : content()) -
                   gridArea;
    } else {
        pictured = RepaintRegion::united(content());
    }
    const QTransform look = transform();
    const QRegion source = sourceFor(*painter);
    if (!pictured.isEmpty()) {
        // Only what the widget shows, and of that only the part this frame
        // repaints: outside the content the picture would be clear.
        const QRect area = pictured.boundingRect();
        render(pictured, source, dpr, grid != nullptr);
        painter->save();
        painter->setOpacity(opacity_);
        painter->setTransform(look, true);
        if (grid)
            painter->setClipRegion(pictured, Qt::IntersectClip);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        // A few lines at a time, on this thread (`PaintBands`).
        PaintBands::draw(*painter, QRectF(area), [&] { painter->drawPixmap(QPointF(), picture_); });
        painter->restore();
    }
    if (grid) {
        painter->save();
        painter->setOpacity(opacity_);
        painter->setTransform(look, true);
        painter->translate(gridArea.topLeft());
        // Cut at the grid's edges, as its own painting is.
        painter->setClipRect(grid->rect(), Qt::IntersectClip);
        grid->paintCells(*painter, (source & gridArea).translated(-gridArea.topLeft()));
        painter->restore();
    }
}

} // namespace velmora
