/*
 * Lays out a row by eating into one content rectangle: an item is placed against the current left
 * or right edge, and that edge then moves inward past the item and its gap, so the order of calls
 * is the layout. The fill uses the full row rectangle, which no step changes, and has to come
 * first or it would cover what is already drawn. The text comes last, because it takes the room
 * left and reserves none.
 */
#include "ui/RowPainter.h"

#include "ui/PressStyle.h"
#include "ui/Symbols.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace velmora {

RowPainter::RowPainter(QPainter& painter, const QRectF& rect, const PressStyle* press)
    : painter_(painter), rect_(rect), content_(rect) {
    painter_.setRenderHint(QPainter::Antialiasing);
    if (press)
        press->transform(painter_, rect_);
}

void RowPainter::fill(const QColor& colour, qreal radius) {
    if (!colour.isValid())
        return;
    if (radius < 0)
        radius = rect_.height() / 2;
    QPainterPath shape;
    shape.addRoundedRect(rect_, radius, radius);
    painter_.fillPath(shape, colour);
}

void RowPainter::inset(qreal dx, qreal dy) {
    content_.adjust(dx, dy, -dx, -dy);
}

void RowPainter::leadingSymbol(const QString& symbol, const QColor& colour, qreal box,
                               int pixelSize, qreal gap) {
    Symbols::paint(painter_, QRectF(content_.left(), content_.center().y() - box / 2, box, box),
                   symbol, colour, pixelSize);
    // With the content's left at 8, a box of 15 and a gap of 6, the next item starts at 29.
    content_.setLeft(content_.left() + box + gap);
}

void RowPainter::leadingPicture(const QPixmap& picture, qreal side, qreal gap) {
    // Saved so that the smooth scaling hint ends with this picture and does not reach later steps.
    painter_.save();
    painter_.setRenderHint(QPainter::SmoothPixmapTransform);
    // On whole pixels, so that a picture made at its size is not resampled.
    const qreal top = std::floor(content_.center().y() - side / 2);
    painter_.drawPixmap(QRectF(content_.left(), top, side, side), picture, QRectF());
    painter_.restore();
    content_.setLeft(content_.left() + side + gap);
}

void RowPainter::trailingText(const QString& text, const QFont& font, const QColor& colour,
                              qreal gap, qreal width, Qt::Alignment alignment) {
    if (width < 0)
        width = QFontMetricsF(font).horizontalAdvance(text);
    painter_.setFont(font);
    painter_.setPen(colour);
    painter_.drawText(QRectF(content_.right() - width, content_.top(), width, content_.height()),
                      alignment | Qt::AlignVCenter, text);
    content_.setRight(content_.right() - width - gap);
}

void RowPainter::text(const QString& text, const QFont& font, const QColor& colour,
                      Qt::Alignment alignment, Qt::TextElideMode elide) {
    // Items before this may have taken more than the row holds, which leaves a negative width; the
    // text then gets a box of no width.
    const qreal width = std::max<qreal>(0, content_.width());
    painter_.setFont(font);
    painter_.setPen(colour);
    const QRectF box(content_.left(), content_.top(), width, content_.height());
    // A caller that names a vertical alignment, such as the top, keeps it.
    if (!(alignment & Qt::AlignVertical_Mask))
        alignment |= Qt::AlignVCenter;
    painter_.drawText(box, alignment,
                      elide == Qt::ElideNone ? text
                                             : QFontMetricsF(font).elidedText(text, elide, width));
}

} // namespace velmora
