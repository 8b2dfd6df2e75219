/*
 * Moves one number over time along a spring or an easing curve. A Qt animation runs from 0 to 1,
 * and `step` maps its progress onto the way from `from_` to `to_`, reading it as time when a
 * spring is in use. `setTarget` takes its duration from the curve in force, so choose the curve
 * first.
 */
#include "ui/Animator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmora {

double Spring::value(double t) const {
    if (t <= 0)
        return 0;
    const double omega = 2 * std::numbers::pi / std::max(response, 1e-3);
    const double zeta = std::max(damping, 0.0);
    // Damping above 1 moves as 1 does; this branch also keeps a zero `omegaD` from being divided
    // by below.
    if (zeta >= 1)
        return 1 - std::exp(-omega * t) * (1 + omega * t);
    const double omegaD = omega * std::sqrt(1 - zeta * zeta);
    return 1 - std::exp(-zeta * omega * t) *
                   (std::cos(omegaD * t) + zeta * omega / omegaD * std::sin(omegaD * t));
}

double Spring::settled(double t) const {
    return t >= settleTime() ? 1 : value(t);
}

double Spring::settleTime() const {
    const double omega = 2 * std::numbers::pi / std::max(response, 1e-3);
    const double zeta = std::clamp(damping, 0.05, 1.0);
    // `spread` bounds the size of the decaying term, and the logarithm gives the time it takes to
    // fall to 1/1000. Response 0.5 and damping 0.8 give omega 12.57 and spread 1.67, so ln(1667) /
    // 10.05 is about 0.74 s.
    const double spread = zeta < 1 ? 1 / std::sqrt(1 - zeta * zeta) : 1 + omega;
    return std::min(3.0, std::log(1000 * spread) / (zeta * omega));
}

double Spring::restTime(double tolerance) const {
    const double limit = settleTime();
    double last = 0;
    // The scan runs to the limit because an overshooting spring enters the tolerance and leaves it
    // again.
    for (double t = 0; t <= limit; t += 0.001)
        if (std::fabs(1 - value(t)) > tolerance)
            last = t;
    return std::min(limit, last + 0.001);
}

Animator::Animator(Spring spring, double initial, QObject* parent)
    : QObject(parent), spring_(true), curve_(spring), seconds_(spring.settleTime()),
      value_(initial), from_(initial), to_(initial) {
    animation_.setStartValue(0.0);
    animation_.setEndValue(1.0);
    connect(&animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { step(v.toDouble()); });
}

Animator::Animator(double seconds, double initial, QObject* parent)
    : QObject(parent), spring_(false), seconds_(seconds), value_(initial), from_(initial),
      to_(initial) {
    animation_.setStartValue(0.0);
    animation_.setEndValue(1.0);
    animation_.setEasingCurve(QEasingCurve::OutQuad);
    connect(&animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { step(v.toDouble()); });
}

void Animator::setTarget(double target) {
    if (target == to_ && animation_.state() != QAbstractAnimation::Running && value_ == to_)
        return;
    animation_.stop();
    from_ = value_;
    to_ = target;
    animation_.setDuration(std::max(1, int(std::lround(seconds_ * 1000))));
    animation_.start();
}

void Animator::setCurve(Spring spring) {
    spring_ = true;
    curve_ = spring;
    seconds_ = spring.settleTime();
    animation_.setEasingCurve(QEasingCurve::Linear);
}

void Animator::setCurve(Spring spring, double tolerance) {
    setCurve(spring);
    seconds_ = spring.restTime(tolerance);
}

void Animator::setCurve(double seconds, QEasingCurve::Type easing) {
    spring_ = false;
    seconds_ = seconds;
    animation_.setEasingCurve(easing);
}

void Animator::finish() {
    animation_.stop();
    step(1.0);
}

void Animator::step(double progress) {
    const double shaped = spring_ ? curve_.value(progress * seconds_) : progress;
    // The end comes from `to_` itself, as the spring is then only close to 1.
    const double next = progress >= 1.0 ? to_ : from_ + (to_ - from_) * shaped;
    if (next == value_)
        return;
    value_ = next;
    emit valueChanged(value_);
}

} // namespace velmora
