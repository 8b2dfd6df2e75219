#pragma once

#include "ui/Animator.h"

#include <vector>

namespace velmora {

/// How the tour changes steps, as pure functions of the time since the
/// change began: the step coming in and the one going out slide across the
/// step area and fade (only fade with reduced motion), and the step dots
/// hand the wide accent capsule from the old step to the new one. All of it
/// moves on one spring and is at rest after `duration()`.
namespace WelcomeMotion {

/// The spring of a step change.
inline constexpr Spring kSpring{0.45, 0.86};
/// Seconds from the start of a step change until everything is at rest.
double duration();

/// Where a step is, relative to its place, and how opaque.
struct StepPose {
    double dx = 0;
    double opacity = 1;
    bool operator==(const StepPose&) const = default;
};

/// The step coming in, `t` seconds into the change: going `forward` it
/// comes from the right edge of an area `width` wide, going back from the
/// left; with `reduceMotion` it only fades in.
StepPose entering(double t, bool forward, bool reduceMotion, double width);
/// The step going out: going forward it leaves by the left edge, going back
/// by the right; with `reduceMotion` it only fades out.
StepPose leaving(double t, bool forward, bool reduceMotion, double width);

/// The size of the dots: the current one is wide, the others round.
inline constexpr double kDotHeight = 7;
inline constexpr double kWideDot = 22;
inline constexpr double kDotGap = 6;

/// One step dot: its left edge, its width and how far it has taken the
/// accent colour (0 the plain dot, 1 the current one).
struct DotPose {
    double x = 0;
    double width = kDotHeight;
    double accent = 0;
};
/// The `count` dots `t` seconds after the current step went from `from` to
/// `to` (equal: at rest on that step).
std::vector<DotPose> dots(int count, int from, int to, double t);

} // namespace WelcomeMotion
} // namespace velmora
