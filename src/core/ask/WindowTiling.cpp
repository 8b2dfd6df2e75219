/*
 * Shrinks the usable area by the gap on each side, then lays out one centred frame, side-by-side
 * columns or quarters in what remains. Column and quarter sizes round down, so leftover space
 * stays at the right or bottom.
 */
#include "core/ask/WindowTiling.h"

#include <algorithm>
#include <cmath>

namespace velmora::WindowTiling {
namespace {

// Halves go away from zero (std::round), on negative coordinates too.
double roundHalfAway(double v) {
    return std::round(v);
}

QList<Workspace::Rect> columnsOf(int n, double X, double Y, double W, double H, double gap) {
    // With W 1000, gap 10 and n 3, 980 / 3 floors to 326: columns start 0, 336 and 672 from X and
    // leave 2 over.
    const double c = std::floor((W - gap * (n - 1)) / n);
    QList<Workspace::Rect> result;
    for (int i = 0; i < n; ++i)
        result.append({X + i * (c + gap), Y, c, H});
    return result;
}

} // namespace

QList<Workspace::Rect> frames(AskPlan::Arrangement arrangement, int count,
                              const Workspace::Rect& in, double gap) {
    // Also keeps `columnsOf` from dividing by zero, since n comes from `count`.
    if (count < 1)
        return {};
    const double X = in.x + gap;
    const double Y = in.y + gap;
    const double W = in.width - 2 * gap;
    const double H = in.height - 2 * gap;

    switch (arrangement) {
    case AskPlan::Arrangement::keep:
        return {};
    case AskPlan::Arrangement::focus: {
        const double w = roundHalfAway(W * 0.72);
        const double h = roundHalfAway(H * 0.88);
        return {{roundHalfAway(X + (W - w) * 0.5), roundHalfAway(Y + (H - h) * 0.5), w, h}};
    }
    case AskPlan::Arrangement::split:
        return columnsOf(std::min(count, 2), X, Y, W, H, gap);
    case AskPlan::Arrangement::columns:
        return columnsOf(std::min(count, 4), X, Y, W, H, gap);
    case AskPlan::Arrangement::grid: {
        const double c = std::floor((W - gap) * 0.5);
        const double r = std::floor((H - gap) * 0.5);
        const QList<Workspace::Rect> quarters{
            {X, Y, c, r},
            {X + c + gap, Y, c, r},
            {X, Y + r + gap, c, r},
            {X + c + gap, Y + r + gap, c, r},
        };
        // Filled row by row, so three apps leave the bottom right quarter empty.
        return quarters.mid(0, std::min(count, 4));
    }
    }
    return {};
}

} // namespace velmora::WindowTiling
