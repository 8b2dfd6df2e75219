#include "onboarding/WelcomeMotion.h"

#include <algorithm>

namespace velmora::WelcomeMotion {

double duration() {
    return kSpring.settleTime();
}

StepPose entering(double t, bool forward, bool reduceMotion, double width) {
    const double p = kSpring.settled(t);
    StepPose pose;
    pose.opacity = std::clamp(p, 0.0, 1.0);
    if (!reduceMotion)
        pose.dx = (forward ? 1 : -1) * width * (1 - p);
    return pose;
}

StepPose leaving(double t, bool forward, bool reduceMotion, double width) {
    const double p = kSpring.settled(t);
    StepPose pose;
    pose.opacity = std::clamp(1 - p, 0.0, 1.0);
    if (!reduceMotion)
        pose.dx = (forward ? -1 : 1) * width * p;
    return pose;
}

std::vector<DotPose> dots(int count, int from, int to, double t) {
    const double p = from == to ? 1 : kSpring.settled(t);
    std::vector<DotPose> out(std::size_t(std::max(count, 0)));
    double x = 0;
    for (int i = 0; i < count; ++i) {
        DotPose& dot = out[std::size_t(i)];
        // The old step's share of the wide capsule goes as the new one's
        // comes; a spring's overshoot stretches the new dot a little past
        // its width, never below a round dot.
        const double share = (i == to ? p : 0) + (i == from && from != to ? 1 - p : 0);
        dot.width = std::max(kDotHeight, kDotHeight + (kWideDot - kDotHeight) * share);
        dot.accent = std::clamp(share, 0.0, 1.0);
        dot.x = x;
        x += dot.width + kDotGap;
    }
    return out;
}

} // namespace velmora::WelcomeMotion
