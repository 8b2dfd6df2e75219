#include "launcher/search/WindowRow.h"

#include "ui/Symbols.h"

#include <QPainter>
#include <QPainterPath>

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
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    if (hover_) {
        QPainterPath shape;
        shape.addRoundedRect(r, 7, 7);
        p.fillPath(shape, QColor(255, 255, 255, 31));
    }
    const QRectF inner = r.adjusted(8, 3, -8, -3);
    const int symbol = 15;
    Symbols::paint(p, QRectF(inner.left(), inner.center().y() - symbol / 2.0, symbol, symbol),
                   symbol_, Qt::white, symbol);
    const qreal x = inner.left() + symbol + 6;
    const qreal w = std::max<qreal>(0, inner.right() - x);
    p.setPen(Qt::white);
    p.drawText(QRectF(x, inner.top(), w, inner.height()), Qt::AlignLeft | Qt::AlignVCenter,
               fontMetrics().elidedText(title_, Qt::ElideRight, int(w)));
}

} // namespace velmora
