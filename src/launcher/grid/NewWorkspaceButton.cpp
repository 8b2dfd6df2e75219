/*
 * Draws a round translucent button with a plus sign and limits its clicks to the circle. It only
 * reports them through QAbstractButton's clicked signal.
 */
#include "launcher/grid/NewWorkspaceButton.h"

#include "core/base/Localized.h"
#include "ui/Symbols.h"

#include <QPainter>

#include <cmath>

namespace velmora {

namespace {

constexpr int kChipText = 12;
constexpr int kChipSymbol = 13;
constexpr int kSymbolGap = 5;
} // namespace

NewWorkspaceButton::NewWorkspaceButton(QWidget* parent) : QAbstractButton(parent) {
    const QString label = localized("New workspace");
    setToolTip(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(28, 28);
}

// The limit of 14 is half the fixed size of 28, so the two have to change together. The corner (0,
// 0) lies 19.8 from the centre and misses; (14, 0) lies exactly 14 away and hits.
bool NewWorkspaceButton::hitButton(const QPoint& pos) const {
    // The whole circle takes clicks, the corners outside it do not.
    const QPointF d = QPointF(pos) - QRectF(rect()).center();
    return std::hypot(d.x(), d.y()) <= 14;
}

void NewWorkspaceButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, isDown() ? 46 : 26)); // white at 0.10
    p.drawEllipse(QRectF(rect()));
    Symbols::paint(p, QRectF(rect()), QStringLiteral("plus"), QColor(255, 255, 255, 179), 12);
}

} // namespace velmora
