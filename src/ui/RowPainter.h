#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;
class QPixmap;

namespace velmora {

class PressStyle;

/// Paints one row or cell of the launcher's lists (file and window rows,
/// the calculator row, emoji cells, the mini launcher's rows) in their one
/// look: a rounded fill, then from the outside in a leading symbol or
/// picture, trailing text, and the row's text elided to the room left.
/// Each step draws inside the content rectangle and takes its room out of it,
/// so a row is painted in the order it reads:
///
///     RowPainter row(painter, rect(), press_);
///     row.fill(colour, 8);
///     row.inset(8, 3);
///     row.leadingSymbol(symbol, Qt::white, 15, 15, 6);
///     row.text(title, font(), Qt::white);
class RowPainter {
public:
    /// Paints into `rect`; with `press`, everything is drawn at the press
    /// style's scale about the centre of `rect` (the painter keeps it).
    RowPainter(QPainter& painter, const QRectF& rect, const PressStyle* press = nullptr);

    /// Fills the whole row rounded by `radius`; a negative radius rounds the
    /// ends fully (a capsule). An invalid colour fills nothing.
    void fill(const QColor& colour, qreal radius);
    /// Moves the content's edges in by `dx` at the sides and `dy` at the top
    /// and bottom.
    void inset(qreal dx, qreal dy);
    /// Draws `symbol` at `pixelSize` centred in a `box`-wide square at the
    /// content's left, centred vertically; the content then starts `gap`
    /// after it.
    void leadingSymbol(const QString& symbol, const QColor& colour, qreal box, int pixelSize,
                       qreal gap);
    /// Draws `picture` in a `side`-wide square at the content's left,
    /// centred vertically; the content then starts `gap` after it.
    void leadingPicture(const QPixmap& picture, qreal side, qreal gap);
    /// Draws `text` at the content's right, in a box as wide as the text (or
    /// `width` when given) aligned by `alignment`; the content then ends
    /// `gap` before it.
    void trailingText(const QString& text, const QFont& font, const QColor& colour, qreal gap,
                      qreal width = -1, Qt::Alignment alignment = Qt::AlignRight);
    /// Draws `text` in what is left of the content, elided by `elide` to its
    /// width (not at all with Qt::ElideNone).
    void text(const QString& text, const QFont& font, const QColor& colour,
              Qt::Alignment alignment = Qt::AlignLeft, Qt::TextElideMode elide = Qt::ElideRight);

    /// What is left of the row for content.
    const QRectF& content() const { return content_; }

private:
    QPainter& painter_;
    QRectF rect_;
    QRectF content_;
};

} // namespace velmora
