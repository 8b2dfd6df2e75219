#include "launcher/grid/AllAppsToggle.h"

#include "core/base/Localized.h"
#include "ui/Brand.h"
#include "ui/Fonts.h"

#include <QPainter>

namespace velmora {

AllAppsToggle::AllAppsToggle(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setText(localized("All apps"));
    setToolTip(QStringLiteral("Ctrl+0"));
    setFont(semibold(font(), 11));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
}

QSize AllAppsToggle::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 18, metrics.height() + 8};
}

void AllAppsToggle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = isChecked() ? Brand::accent() : QColor(255, 255, 255, 38);
    if (isDown())
        fill = fill.darker(120);
    p.setPen(QPen(QColor(255, 255, 255, isChecked() ? 0 : 40), 1));
    p.setBrush(fill);
    p.drawRoundedRect(box, 6, 6);
    p.setPen(QColor(255, 255, 255, isChecked() ? 255 : 220));
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace velmora
