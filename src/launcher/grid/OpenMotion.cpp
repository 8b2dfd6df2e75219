/*
 * Computes how a launcher tile looks at a given time while the grid opens or closes. at() takes
 * the seconds since the change, subtracts the tile's delay, turns the rest into progress by a
 * spring or an ease-out, and mixes between the hidden() and the presented values. settled() and
 * finished() tell when one tile, or a whole page, has come to rest. Nothing is kept between calls
 * except the rest times of the two spring modes.
 */
#include "launcher/grid/OpenMotion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmora::OpenMotion {

namespace {
constexpr double kFadeSeconds = 0.15;
constexpr double kStagger = 0.008;
constexpr double kRippleSpread = 0.3;
constexpr double kRipplePull = 36;

double mix(double from, double to, double p) {
    return from + (to - from) * p;
}
} // namespace

Mode mode(bool moraMotion, bool reduceMotion) {
    if (reduceMotion)
        return Mode::fade;
    return moraMotion ? Mode::ripple : Mode::staggered;
}

// With 7 columns and 5 rows, index 37 is column 2 of row 5, which wraps to row 0 of its page.
std::pair<int, int> columnRow(const Cell& cell) {
    const int c = std::max(cell.columns, 1);
    const int r = std::max(cell.rows, 1);
    return {cell.index % c, (cell.index / c) % r};
}

Values hidden(Mode mode, const Cell& cell) {
    switch (mode) {
    case Mode::ripple: {
        const auto [column, row] = columnRow(cell);
        const auto offset =
            GridMotion::rippleOffset(column, row, std::max(cell.columns, 1), std::max(cell.rows, 1),
                                     cell.origin, kRipplePull);
        return {0, 0.5, offset.dx, offset.dy, 0};
    }
    case Mode::staggered:
        return {28, 1, 0, 24, 0};
    case Mode::fade:
        return {0, 1, 0, 0, 0};
    }
    return {};
}

double delay(Mode mode, const Cell& cell, bool opening) {
    switch (mode) {
    case Mode::ripple: {
        if (!opening)
            return 0;
        const auto [column, row] = columnRow(cell);
        return GridMotion::rippleDelay(column, row, std::max(cell.columns, 1),
                                       std::max(cell.rows, 1), cell.origin, kRippleSpread);
    }
    // Tile 34 waits 0.272 s and tile 35 starts at once again, so the wait does not grow with the
    // number of tiles.
    case Mode::staggered:
        return (cell.index % 35) * kStagger;
    case Mode::fade:
        return 0;
    }
    return 0;
}

Spring spring(Mode mode) {
    return mode == Mode::ripple ? Spring{0.52, 0.66} : Spring{0.5, 0.78};
}

Values at(Mode mode, const Cell& cell, bool opening, double seconds) {
    const double t = seconds - delay(mode, cell, opening);
    double p = 0;
    if (t > 0) {
        if (mode == Mode::fade) {
            const double x = std::min(t / kFadeSeconds, 1.0);
            // A cubic ease-out: half-way, at 0.075 s, p is already 1 - 0.125 = 0.875.
            p = 1 - (1 - x) * (1 - x) * (1 - x);
        } else {
            p = spring(mode).value(t);
        }
    }
    const Values from = opening ? hidden(mode, cell) : kPresented;
    const Values to = opening ? kPresented : hidden(mode, cell);
    // The spring may carry p past 1. Place, scale and rotation overshoot with it, but opacity is
    // held between 0 and 1.
    return {mix(from.rotation, to.rotation, p), mix(from.scale, to.scale, p),
            mix(from.dx, to.dx, p), mix(from.dy, to.dy, p),
            std::clamp(mix(from.opacity, to.opacity, p), 0.0, 1.0)};
}

namespace {

/// The time a tile with the full pull takes after its delay to come within
/// half a point of its place on the largest cells (200 points across) and
/// within 0.5 % of full opacity (it stops at 1 while the spring overshoots).
double restTime(Mode mode) {
    const auto rest = [](Mode m) {
        constexpr double kHalfCell = 100;
        const Values from = hidden(m, Cell{0, 7, 5, {1, 1}});
        const Spring s = spring(m);
        double last = 0;
        for (double t = 0; t <= s.settleTime(); t += 0.001) {
            const double p = s.value(t);
            const double rotation = mix(from.rotation, 0, p) * std::numbers::pi / 180;
            const double points = std::hypot(mix(from.dx, 0, p), mix(from.dy, 0, p)) +
                                  std::fabs(1 - mix(from.scale, 1, p)) * kHalfCell +
                                  (1 - std::cos(rotation)) * kHalfCell;
            // Keeps the last sample outside the limits, not the first one inside them, because an
            // overshooting spring can leave them again.
            if (points > 0.5 || mix(from.opacity, 1, p) < 0.995)
                last = t + 0.001;
        }
        return last;
    };
    // Static, so each scan runs once and later calls only read its result.
    static const double ripple = rest(Mode::ripple);
    static const double staggered = rest(Mode::staggered);
    switch (mode) {
    case Mode::ripple:
        return ripple;
    case Mode::staggered:
        return staggered;
    case Mode::fade:
        return kFadeSeconds;
    }
    return 0;
}

} // namespace

bool settled(Mode mode, const Cell& cell, bool opening, double seconds) {
    return seconds >= delay(mode, cell, opening) + restTime(mode);
}

// Without a cell to ask about, this assumes the longest delay: 0.272 s for the cascade and 0.3 s
// for the ripple, even on closing, where the ripple's tiles have no delay.
bool finished(Mode mode, double seconds) {
    if (mode == Mode::fade)
        return seconds >= kFadeSeconds;
    // The last tile starts after the longest delay.
    const double longest = mode == Mode::ripple ? kRippleSpread : 34 * kStagger;
    return seconds >= longest + restTime(mode);
}

} // namespace velmora::OpenMotion
