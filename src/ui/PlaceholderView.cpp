/*
 * Paints a symbol, a heading and a wrapped note as one column, laid out afresh from the widget's
 * current size at each paint. The constructor fixes the texts and the fitting size; in
 * `paintEvent` all three parts hang from one `top`, so they move together.
 */
#include "ui/PlaceholderView.h"

#include "ui/Appearance.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"

#include <QPainter>

namespace velmora {

PlaceholderView::PlaceholderView(QString symbol, QString heading, QString note, QSize size,
                                 bool minimum, QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)), heading_(std::move(heading)),
      note_(std::move(note)), size_(size) {
    if (minimum)
        setMinimumSize(size);
    setAutoFillBackground(true);
}

void PlaceholderView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    // The column is 196 pixels high (the note's box ends at 136 + 60), so this centres it roughly:
    // a widget 400 high starts it at 110.
    const double top = area.center().y() - 90;
    Symbols::paint(painter, QRectF(area.center().x() - 40, top, 80, 80), symbol_,
                   Brand::tint(Brand::isDarkAppearance()), 64);

    QFont headingFont = font();
    headingFont.setPixelSize(22);
    headingFont.setBold(true);
    painter.setFont(headingFont);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRectF(24, top + 96, area.width() - 48, 32),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, heading_);

    QFont noteFont = font();
    noteFont.setPixelSize(13);
    painter.setFont(noteFont);
    painter.setPen(Appearance::secondaryText(palette()));
    painter.drawText(QRectF(48, top + 136, area.width() - 96, 60),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, note_);
}

} // namespace velmora
