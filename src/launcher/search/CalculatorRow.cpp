#include "launcher/search/CalculatorRow.h"

#include "ui/PressStyle.h"
#include "ui/Symbols.h"

#include <QPainter>
#include <QPainterPath>

namespace velmora {

namespace {

QFont resultFont(const QFont& base) {
    QFont f = base;
    f.setPixelSize(28);
    f.setWeight(QFont::DemiBold);
    return f;
}

QFont captionFont(const QFont& base) {
    QFont f = base;
    f.setPixelSize(11);
    return f;
}

} // namespace

CalculatorRow::CalculatorRow(const QString& value, QWidget* parent)
    : QAbstractButton(parent), value_(value), press_(new PressStyle(this)) {
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(tr("Result %1. Press to copy.").arg(value));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize CalculatorRow::sizeHint() const {
    return {400, QFontMetrics(resultFont(font())).height() + 28};
}

void CalculatorRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    press_->transform(p, r);
    QPainterPath shape;
    shape.addRoundedRect(r, 14, 14);
    p.fillPath(shape, QColor(255, 255, 255, 26));
    const QRectF inner = r.adjusted(14, 14, -14, -14);
    const int symbol = 22;
    Symbols::paint(p, QRectF(inner.left(), inner.center().y() - symbol / 2.0, symbol, symbol),
                   QStringLiteral("equal.circle.fill"), Qt::white, symbol);
    const QFont caption = captionFont(font());
    const QString hint = tr("↩ copies");
    const qreal hintWidth = QFontMetricsF(caption).horizontalAdvance(hint);
    p.setFont(caption);
    p.setPen(QColor(255, 255, 255, 153));
    p.drawText(QRectF(inner.right() - hintWidth, inner.top(), hintWidth, inner.height()),
               Qt::AlignRight | Qt::AlignVCenter, hint);
    const qreal x = inner.left() + symbol + 10;
    const QFont big = resultFont(font());
    p.setFont(big);
    p.setPen(Qt::white);
    const qreal w = std::max<qreal>(0, inner.right() - hintWidth - 10 - x);
    p.drawText(QRectF(x, inner.top(), w, inner.height()), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(big).elidedText(value_, Qt::ElideRight, w));
}

} // namespace velmora
