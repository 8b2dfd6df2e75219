#pragma once

#include "core/grid/GridMotion.h"
#include "ui/Animator.h"

namespace velmora::OpenMotion {

/// How tiles move when the launcher opens and closes: a ripple from the
/// pointer (the grid's motion effects on), a staggered cascade (off), or a
/// plain fade (Reduce Motion).
enum class Mode { ripple, staggered, fade };

Mode mode(bool moraMotion, bool reduceMotion);

/// The modifications of one tile, in the order they apply.
struct Values {
    double rotation = 0; ///< degrees about the horizontal axis
    double scale = 1;
    double dx = 0;
    double dy = 0;
    double opacity = 1;
    bool operator==(const Values&) const = default;
};

/// Where a tile of the grid sits in the cell arithmetic of one page.
struct Cell {
    int index = 0;
    int columns = 7;
    int rows = 5;
    GridMotion::Point origin{0.5, 0.5};
};

/// The values of a shown tile.
inline constexpr Values kPresented{};
/// The values of a hidden tile.
Values hidden(Mode mode, const Cell& cell);
/// The column and row of the cell in the ripple: columns and rows below 1
/// count as 1; the row wraps by the rows of one page.
std::pair<int, int> columnRow(const Cell& cell);
/// The start delay, in seconds, of a change of `presented` to `opening`.
double delay(Mode mode, const Cell& cell, bool opening);
/// The spring of the mode (the fade uses an ease-out of 0.15 s instead).
Spring spring(Mode mode);

/// The tile's values `seconds` after `presented` changed to `opening`.
Values at(Mode mode, const Cell& cell, bool opening, double seconds);
/// True once the tile in `cell` has come to rest after `presented` changed
/// to `opening`: within half a point of its place and size and 0.5 % of its
/// opacity, so that its part of the grid need not be painted again.
bool settled(Mode mode, const Cell& cell, bool opening, double seconds);
/// True once every tile of a page has come to rest, so that the grid stops
/// repainting.
bool finished(Mode mode, double seconds);

} // namespace velmora::OpenMotion
