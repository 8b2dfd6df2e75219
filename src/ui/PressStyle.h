#pragma once

#include "ui/Animator.h"

#include <QObject>
#include <QRectF>

class QAbstractButton;
class QPainter;

namespace velmora {

/// The pressed look of small buttons (app items, chips, result rows): the
/// button's content shrinks to 0.9 about its centre while pressed and
/// springs back (response 0.2 s, damping 0.6) on release. The button paints
/// its content through `transform`.
class PressStyle : public QObject {
    Q_OBJECT
public:
    static constexpr double kPressedScale = 0.9;
    static constexpr Spring kSpring{0.2, 0.6};

    /// Follows the button's pressed state and repaints it on every step.
    explicit PressStyle(QAbstractButton* button);

    /// The scale the content is drawn at now.
    double scale() const { return animator_.value(); }
    /// The scale the content is heading for: 0.9 while pressed, else 1.
    double targetScale() const { return animator_.target(); }
    /// Scales the painter about the centre of `rect` by `scale()`.
    void transform(QPainter& painter, const QRectF& rect) const;

private:
    Animator animator_;
};

} // namespace velmora
