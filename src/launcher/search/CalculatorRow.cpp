/*
 * Draws the calculator's answer as a pressable row. The value is set once at construction and
 * serves both the accessible name and the painted text, so the two cannot drift apart.
 */
#include "launcher/search/CalculatorRow.h"

#include "ui/PressStyle.h"
#include "ui/RowPainter.h"

#include <QPainter>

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

// The width is only a preference, since the row expands sideways; the height is binding under the
// fixed vertical policy: one line of the 28-pixel result font plus 28.
QSize CalculatorRow::sizeHint() const {
    return {400, QFontMetrics(resultFont(font())).height() + 28};
}

void CalculatorRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    RowPainter row(p, QRectF(rect()), press_);
    // White at about 0.1 (26 of 255); the caption below uses 0.6 (153).
    row.fill(QColor(255, 255, 255, 26), 14);
    row.inset(14, 14);
    row.leadingSymbol(QStringLiteral("equal.circle.fill"), Qt::white, 22, 22, 10);
    row.trailingText(tr("↩ copies"), captionFont(font()), QColor(255, 255, 255, 153), 10);
    row.text(value_, resultFont(font()), Qt::white);
}

} // namespace velmora
