#pragma once

#include <QObject>
#include <QVariantAnimation>

namespace velmora {

/// A damped spring from 0 to 1, given as the animations of the app name
/// them: the response (seconds for one undamped period) and the damping
/// fraction (1 settles without overshoot, less overshoots).
struct Spring {
    double response = 0.5;
    double damping = 0.8;

    /// The position at `t` seconds.
    double value(double t) const;
    /// The position at `t` seconds, exactly 1 from `settleTime()` on: a
    /// motion timed by the settle time ends where it rests.
    double settled(double t) const;
    /// When the spring has come within 0.1 % of its end.
    double settleTime() const;
    /// When the spring has come to stay within `tolerance` (a fraction of
    /// the way) of its end: the last time it is farther, to the millisecond.
    double restTime(double tolerance) const;
};

/// Moves one number towards a target, with a spring or an ease-out curve,
/// and reports each step; a new target starts from where the value is.
class Animator : public QObject {
    Q_OBJECT
public:
    Animator(Spring spring, double initial, QObject* parent = nullptr);
    /// Ease-out over `seconds`.
    Animator(double seconds, double initial, QObject* parent = nullptr);

    double value() const { return value_; }
    double target() const { return to_; }
    void setTarget(double target);
    /// The curve of the next change: a spring, or `easing` over `seconds`.
    void setCurve(Spring spring);
    /// A spring that ends once within `tolerance` (a fraction of the way)
    /// of its target, where the rest of its way cannot be seen.
    void setCurve(Spring spring, double tolerance);
    void setCurve(double seconds, QEasingCurve::Type easing);
    /// Jumps to the target at once.
    void finish();

signals:
    void valueChanged(double value);

private:
    void step(double progress);

    bool spring_;
    Spring curve_;
    double seconds_;
    double value_;
    double from_;
    double to_;
    QVariantAnimation animation_;
};

} // namespace velmora
