/*
 * Paints a check box from the palette instead of calling the base paintEvent, while QCheckBox
 * still keeps the state and handles toggling. The size hints and the painting share kBox and kGap,
 * so a changed offset in one must be matched in the other. Each paint reads the state, press,
 * hover and focus afresh; nothing is cached.
 */
#include "ui/CheckBox.h"

#include "ui/Appearance.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace velmora {

CheckBox::CheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
    // Has Qt repaint on enter and leave, which the hover shade in paintEvent relies on.
    setAttribute(Qt::WA_Hover);
}

QSize CheckBox::sizeHint() const {
    // Text 50.3 wide gives 8 + 51 + 1 = 60 and a hint 78 wide; paintEvent then leaves 78 - 26 = 52
    // for the label, so it is not elided.
    const int label =
        text().isEmpty()
            ? 0
            : kGap + int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text()))) + 1;
    return {kBox + 2 + label, std::max(kBox + 4, fontMetrics().height() + 4)};
}

// Room for the box alone: a layout may squeeze the label, which paintEvent then elides.
QSize CheckBox::minimumSizeHint() const {
    return {kBox + 2, sizeHint().height()};
}

bool CheckBox::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

void CheckBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    if (!isEnabled())
        p.setOpacity(0.55);
    // The half pixels put the 1-pixel pen on whole columns: an edge from 1.5 to 16.5 covers 1 to
    // 17, kBox pixels.
    const QRectF box(1.5, (height() - kBox) / 2.0 + 0.5, kBox - 1, kBox - 1);
    const bool on = checkState() != Qt::Unchecked;
    const QColor accent = pal.color(QPalette::Active, QPalette::Highlight);
    if (on) {
        p.setPen(QPen(isDown() ? accent.darker(115) : accent, 1));
        p.setBrush(isDown() ? accent.darker(115) : accent);
    } else {
        QColor fill = Appearance::cardColour(pal);
        if (isDown() || underMouse())
            fill = fill.darker(isDown() ? 112 : 104);
        p.setPen(QPen(Appearance::secondaryText(pal), 1));
        p.setBrush(fill);
    }
    p.drawRoundedRect(box, 4, 4);
    if (on) {
        QPen tick(pal.color(QPalette::Active, QPalette::HighlightedText), 2);
        tick.setCapStyle(Qt::RoundCap);
        tick.setJoinStyle(Qt::RoundJoin);
        p.setPen(tick);
        p.setBrush(Qt::NoBrush);
        QPainterPath path;
        if (checkState() == Qt::PartiallyChecked) {
            path.moveTo(box.left() + 4, box.center().y());
            path.lineTo(box.right() - 4, box.center().y());
        } else {
            path.moveTo(box.left() + 3.5, box.center().y() + 0.5);
            path.lineTo(box.left() + 6.5, box.bottom() - 4);
            path.lineTo(box.right() - 3.5, box.top() + 4);
        }
        p.drawPath(path);
    }
    // Grown by 1.5, the ring's rectangle spans 0 to 18, the kBox + 2 the size hints reserve.
    if (hasFocus())
        Appearance::paintFocusRing(p, pal, box.adjusted(-1.5, -1.5, 1.5, 1.5), 5);
    if (text().isEmpty())
        return;
    p.setPen(pal.color(QPalette::Active, QPalette::WindowText));
    p.setFont(font());
    const QRectF label(kBox + 2 + kGap, 0, width() - kBox - 2 - kGap, height());
    const QFontMetricsF metrics(font());
    const QString shown = metrics.horizontalAdvance(text()) <= label.width()
                              ? text()
                              : metrics.elidedText(text(), Qt::ElideRight, label.width());
    p.drawText(label, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
}

} // namespace velmora
