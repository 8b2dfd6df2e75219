#pragma once

namespace velmora::GridMotion {

/// A position in the unit square of a grid: x from 0 (left) to 1 (right),
/// y from 0 (top) to 1 (bottom).
struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

/// A displacement in points.
struct Offset {
    double dx = 0;
    double dy = 0;
    bool operator==(const Offset&) const = default;
};

// Cell arithmetic of the open motion. Columns and rows below 1 count as 1.

/// The centre of a cell in the unit square.
Point position(int column, int row, int columns, int rows);

/// Distance of a cell's centre from `origin`, x stretched by `aspect`, scaled
/// so that the far corner of the unit square from (0, 0) is at 1.
double distance(int column, int row, int columns, int rows, Point origin, double aspect);

/// Start delay of a cell's ripple: `spread` times its distance (aspect 1.6),
/// at most the whole spread.
double rippleDelay(int column, int row, int columns, int rows, Point origin, double spread);

/// A vector of length `pull` from the cell towards `origin`; zero for the cell
/// under the origin.
Offset rippleOffset(int column, int row, int columns, int rows, Point origin, double pull);

// Page-drag arithmetic. Offsets in points (positive towards the previous
// page), times in seconds, velocities in points per second.

/// Damping beyond the first and last page: grows with |value|, keeps its sign
/// and never reaches `limit`; 0 when `limit` is not positive.
double rubberBand(double value, double limit, double coefficient);

/// The page a drag that ends at `offset` with `velocity` settles on: one page
/// on, or two after a hard fling, clamped to the pages there are.
int pageTarget(int current, double offset, double velocity, double pageWidth, int pageCount);

/// What a drag in progress keeps between its steps.
struct DragState {
    double rawDrag = 0;  ///< the fingers' travel, undamped
    double velocity = 0; ///< smoothed, points per second
    double lastTime = 0; ///< time of the previous step
    bool operator==(const DragState&) const = default;
};

/// The state a drag begins with while the strip stands at `dragOffset`.
DragState beginDrag(double dragOffset, double time);

struct DragStep {
    DragState state;
    double offset = 0; ///< the strip's new drag offset, rubber-banded at the ends
};

/// One step of a drag by `dx` points at `time`: the travel adds up, the
/// velocity is smoothed (0.4 old, 0.6 new, steps at least 1/240 s apart), and
/// beyond the first or last page the offset is rubber-banded (limit 0.35 page
/// width, coefficient 0.55).
DragStep dragStep(const DragState& state, double dx, double time, int page, int pageCount,
                  double pageWidth);

/// Where a drag that ended goes: the target page and the settle spring's
/// initial velocity, as a fraction of the remaining way per second.
struct Settle {
    int target = 0;
    double initialVelocity = 0;
    bool operator==(const Settle&) const = default;
};

Settle settle(int page, double dragOffset, double dragVelocity, double pageWidth, int pageCount);

/// A damped spring.
struct Spring {
    double mass = 1;
    double stiffness = 190;
    double damping = 25;
};

/// The spring that settles the pages after a drag.
inline constexpr Spring kSettleSpring{1, 190, 25};

/// Progress of a spring animation: 0 where it starts, 1 at rest on its
/// target; velocity in progress per second.
struct SpringState {
    double progress = 0;
    double velocity = 0;
};

/// The spring's state `dt` seconds later, from the exact solution of its
/// motion (so the result does not depend on how time is cut into frames).
SpringState springStep(const SpringState& state, double dt, const Spring& spring = kSettleSpring);

/// True when both the distance to the target and the speed are within
/// `tolerance` (in progress units).
bool springAtRest(const SpringState& state, double tolerance);

} // namespace velmora::GridMotion
