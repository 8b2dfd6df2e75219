/*
 * Turns a button's press and release into a moving scale: the signals set the animator's target,
 * and each new value repaints the button.
 */
#include "ui/PressStyle.h"

#include <QAbstractButton>
#include <QPainter>

namespace velmora {

PressStyle::PressStyle(QAbstractButton* button) : QObject(button), animator_(kSpring, 1.0, this) {
    connect(button, &QAbstractButton::pressed, this,
            [this] { animator_.setTarget(kPressedScale); });
    connect(button, &QAbstractButton::released, this, [this] { animator_.setTarget(1.0); });
    connect(&animator_, &Animator::valueChanged, button, [button] { button->update(); });
}

void PressStyle::transform(QPainter& painter, const QRectF& rect) const {
    const double s = scale();
    if (s == 1.0)
        return;
    // The last call acts on points first: at scale 0.9 about x 50, x 0 lands on 5.
    const QPointF centre = rect.center();
    painter.translate(centre);
    painter.scale(s, s);
    painter.translate(-centre);
}

} // namespace velmora
