/*
 * Paints a button as a single line: entering and leaving set a flag and ask for a repaint, and
 * painting turns the flag into the highlight's colour.
 */
#include "launcher/search/WindowRow.h"

#include "ui/RowPainter.h"

#include <QPainter>

#include <cmath>

namespace velmora {

WindowRow::WindowRow(const QString& title, const QString& symbol, QWidget* parent)
    : QAbstractButton(parent), title_(title), symbol_(symbol) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
}

QSize WindowRow::sizeHint() const {
    // A font 15 high asks for 21 and gets the minimum of 24; one 20 high gets 26.
    return {200, std::max(24, fontMetrics().height() + 6)};
}

void WindowRow::enterEvent(QEnterEvent*) {
    hover_ = true;
    update();
}

void WindowRow::leaveEvent(QEvent*) {
    hover_ = false;
    update();
}

void WindowRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    RowPainter row(p, QRectF(rect()));
    row.fill(hover_ ? QColor(255, 255, 255, 31) : QColor(), 7);
    row.inset(8, 3);
    row.leadingSymbol(symbol_, Qt::white, 15, 15, 6);
    row.text(title_, font(), Qt::white);
}

} // namespace velmora
