/*
 * Computes the motion of the launcher grid as pure functions: the ripple of cells around an
 * origin, the drag of the page strip and the spring that settles it. A drag runs from beginDrag
 * through repeated dragStep calls, each fed the state the last one returned, to settle, which
 * picks the page and the spring's starting velocity. springStep then advances the spring until
 * springAtRest holds. No state is kept here; the caller carries it between calls.
 */
#include "core/grid/GridMotion.h"

#include <algorithm>
#include <cmath>

namespace velmora::GridMotion {

Point position(int column, int row, int columns, int rows) {
    // The half step moves from the cell's edge to its centre: column 0 of 5 lies at 0.1, column 4
    // at 0.9.
    return {(column + 0.5) / std::max(columns, 1), (row + 0.5) / std::max(rows, 1)};
}

double distance(int column, int row, int columns, int rows, Point origin, double aspect) {
    const Point p = position(column, row, columns, rows);
    const double dx = (p.x - origin.x) * aspect;
    const double dy = p.y - origin.y;
    return std::sqrt(dx * dx + dy * dy) / std::sqrt(aspect * aspect + 1);
}

double rippleDelay(int column, int row, int columns, int rows, Point origin, double spread) {
    // The cap matters for an origin outside the unit square, where the distance can exceed 1.
    return spread * std::min(distance(column, row, columns, rows, origin, 1.6), 1.0);
}

Offset rippleOffset(int column, int row, int columns, int rows, Point origin, double pull) {
    const Point p = position(column, row, columns, rows);
    const double dx = p.x - origin.x;
    const double dy = p.y - origin.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    // Dividing by a length near zero would give a meaningless direction, so such a cell stays put.
    if (length > 0.0001)
        return {pull * -dx / length, pull * -dy / length};
    return {0, 0};
}

double rubberBand(double value, double limit, double coefficient) {
    if (!(limit > 0))
        return 0;
    // With limit 350 and coefficient 0.55, a pull of 350 gives 350 * (1 - 1 / 1.55), about 124.
    const double damped = limit * (1 - 1 / (std::fabs(value) * coefficient / limit + 1));
    return std::copysign(damped, value);
}

int pageTarget(int current, double offset, double velocity, double pageWidth, int pageCount) {
    if (pageCount < 2 || !(pageWidth > 0))
        return 0;
    // Looks 0.16 s ahead. On a page 1000 wide, offset -200 at velocity -400 projects to -264, past
    // -250, so the next page is chosen though the drag alone fell short.
    const double projected = offset + velocity * 0.16;
    int step = 0;
    if (velocity > 650 || projected > pageWidth * 0.25)
        step = -1;
    else if (velocity < -650 || projected < -pageWidth * 0.25)
        step = 1;
    if (std::fabs(velocity) > 2600 && std::fabs(projected) > pageWidth * 1.6)
        step *= 2;
    return std::clamp(current + step, 0, pageCount - 1);
}

DragState beginDrag(double dragOffset, double time) {
    return {dragOffset, 0, time};
}

DragStep dragStep(const DragState& state, double dx, double time, int page, int pageCount,
                  double pageWidth) {
    DragStep out;
    out.state.rawDrag = state.rawDrag + dx;
    // The floor also covers two events with the same time, which would otherwise divide by zero.
    const double dt = std::max(time - state.lastTime, 1.0 / 240.0);
    out.state.lastTime = time;
    out.state.velocity = 0.4 * state.velocity + 0.6 * (dx / dt);
    const double raw = out.state.rawDrag;
    const bool beyondEdge = (page == 0 && raw > 0) || (page >= pageCount - 1 && raw < 0);
    // Only the returned offset is damped; the state keeps the raw travel, so damping is not
    // applied again on the next step.
    out.offset = beyondEdge ? rubberBand(raw, pageWidth * 0.35, 0.55) : raw;
    return out;
}

Settle settle(int page, double dragOffset, double dragVelocity, double pageWidth, int pageCount) {
    Settle out;
    out.target = pageTarget(page, dragOffset, dragVelocity, pageWidth, pageCount);
    // The offset at which the target page stands in place. One page on at width 1000 it is -1000;
    // from offset -300 at velocity -1400, -700 remain and the initial velocity is 2.
    const double rest = -(out.target - page) * pageWidth;
    const double remaining = rest - dragOffset;
    if (std::fabs(remaining) > 1)
        out.initialVelocity = std::clamp(dragVelocity / remaining, -14.0, 14.0);
    return out;
}

SpringState springStep(const SpringState& state, double dt, const Spring& spring) {
    // Displacement from the target: m u'' + c u' + k u = 0.
    const double u0 = state.progress - 1;
    const double v0 = state.velocity;
    const double omega = std::sqrt(spring.stiffness / spring.mass);
    // Damping ratio: below 1 the spring overshoots, above 1 it creeps in. kSettleSpring has about
    // 0.91, so it overshoots slightly.
    const double zeta = spring.damping / (2 * std::sqrt(spring.stiffness * spring.mass));
    double u = 0;
    double v = 0;
    if (zeta < 1) {
        const double a = zeta * omega;
        const double wd = omega * std::sqrt(1 - zeta * zeta);
        const double decay = std::exp(-a * dt);
        const double c = std::cos(wd * dt);
        const double s = std::sin(wd * dt);
        u = decay * (u0 * c + (v0 + a * u0) / wd * s);
        v = decay * (v0 * c - (a * v0 + omega * omega * u0) / wd * s);
    } else if (zeta == 1) {
        // Critical damping needs its own formula, since `wd` and `r1 - r2` would both be zero as
        // divisors.
        const double decay = std::exp(-omega * dt);
        const double b = v0 + omega * u0;
        u = (u0 + b * dt) * decay;
        v = (v0 - omega * b * dt) * decay;
    } else {
        const double root = omega * std::sqrt(zeta * zeta - 1);
        const double r1 = -zeta * omega + root;
        const double r2 = -zeta * omega - root;
        const double c1 = (v0 - r2 * u0) / (r1 - r2);
        const double c2 = u0 - c1;
        u = c1 * std::exp(r1 * dt) + c2 * std::exp(r2 * dt);
        v = c1 * r1 * std::exp(r1 * dt) + c2 * r2 * std::exp(r2 * dt);
    }
    return {1 + u, v};
}

bool springAtRest(const SpringState& state, double tolerance) {
    // Distance alone is not enough, because an overshooting spring passes its target at speed.
    return std::fabs(1 - state.progress) <= tolerance && std::fabs(state.velocity) <= tolerance;
}

} // namespace velmora::GridMotion
