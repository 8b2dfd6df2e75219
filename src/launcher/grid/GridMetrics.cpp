/*
 * Computes the grid's geometry from the preferences and plain numbers, keeping no state.
 * cellRect() places a cell, while cellAt() and slotAt() go back from a point to an index. The
 * three share gridLeft() and the same steps from cell to cell, so a change to one must be made in
 * the others, or clicks and drops will miss what is drawn.
 */
#include "launcher/grid/GridMetrics.h"

#include "app/Theme.h"

#include <algorithm>
#include <cmath>

namespace velmora::GridMetrics {

bool compactMode(const Prefs& prefs) {
    return prefs.mode == Prefs::Mode::compact;
}

double iconSize(const Prefs& prefs) {
    const LookRange& range = compactMode(prefs) ? LookRange::compact : LookRange::fullScreen;
    const double s = compactMode(prefs) ? prefs.compactIconSize : prefs.iconSize;
    // Tested first because std::clamp would let a NaN through.
    if (!std::isfinite(s))
        return range.minIconSize;
    return std::clamp(s, range.minIconSize, range.maxIconSize);
}

int preferredRows(const Prefs& prefs) {
    return compactMode(prefs) ? prefs.compactRows : prefs.rows;
}

int preferredColumns(const Prefs& prefs) {
    return compactMode(prefs) ? prefs.compactColumns : prefs.columns;
}

double gridWidth(int columns, double s) {
    const int c = std::max(columns, 0);
    return cellWidth(s) * c + kColumnGap * std::max(c - 1, 0) + 2 * kInset;
}

// The result is at least 3 unless `preferred` is lower, which wins. With s = 80 the step is 132: a
// width of 1280 fits 9, cut to a preferred 7, and a width of 400 fits 2, raised to 3.
int columnsFor(double width, double s, int preferred) {
    // S is at least the Look range's minimum, so the divisor is positive;
    // the guard keeps a bad value from dividing by zero all the same.
    const double step = std::max(s + 52, 1.0);
    const double fit = (width - 80) / step;
    // Clamped before the cast, since converting a double beyond int's range is undefined.
    const int n = std::isfinite(fit) ? static_cast<int>(std::clamp(fit, -1e6, 1e6)) : 0;
    return std::min(std::max(n, 3), preferred);
}

// With 80 tiles and 35 per page, page 2 holds tiles 70 to 79 and page 3 is empty. A negative page
// gives the first one.
std::vector<Tile> pageSlice(const std::vector<Tile>& tiles, int page, int per) {
    const qsizetype size = std::max(per, 1);
    const qsizetype start = std::max<qsizetype>(qsizetype(page) * size, 0);
    std::vector<Tile> out;
    if (start >= qsizetype(tiles.size()))
        return out;
    const qsizetype end = std::min<qsizetype>(start + size, qsizetype(tiles.size()));
    out.assign(tiles.begin() + start, tiles.begin() + end);
    return out;
}

namespace {
double gridLeft(int columns, double s, double width) {
    const int c = std::max(columns, 1);
    const double inner = cellWidth(s) * c + kColumnGap * (c - 1);
    return std::max(kInset, (width - inner) / 2);
}
} // namespace

QRectF cellRect(int index, int columns, double s, bool labels, double width, double top) {
    const int c = std::max(columns, 1);
    // With 7 columns, index 9 lands in column 2 of row 1, both counted from 0.
    const int column = index % c;
    const int row = index / c;
    const double x = gridLeft(c, s, width) + column * (cellWidth(s) + kColumnGap);
    const double y = top + row * (cellHeight(s, labels) + rowGap(labels));
    return {x, y, cellWidth(s), cellHeight(s, labels)};
}

int cellAt(const QPointF& point, int count, int columns, double s, bool labels, double width,
           double top) {
    const int c = std::max(columns, 1);
    const double left = gridLeft(c, s, width);
    const double x = point.x() - left;
    const double y = point.y() - top;
    // Must precede the casts, which round towards zero and would put a point just left of the grid
    // in column 0.
    if (x < 0 || y < 0)
        return -1;
    const double colStep = cellWidth(s) + kColumnGap;
    const double rowStep = cellHeight(s, labels) + rowGap(labels);
    const int column = static_cast<int>(x / colStep);
    const int row = static_cast<int>(y / rowStep);
    if (column >= c || x - column * colStep > cellWidth(s) ||
        y - row * rowStep > cellHeight(s, labels))
        return -1;
    const int index = row * c + column;
    // A place in the last row with no tile counts as a miss.
    return index < count ? index : -1;
}

// Gives the index to insert at, so unlike cellAt() it has an answer for gaps and points outside.
// It is not limited to the number of tiles. With 7 columns, the gap after column 2 of row 1 gives
// 10.
int slotAt(const QPointF& point, int columns, double s, bool labels, double width, double top) {
    const int c = std::max(columns, 1);
    const double x = point.x() - gridLeft(c, s, width);
    const double rowStep = cellHeight(s, labels) + rowGap(labels);
    const double colStep = cellWidth(s) + kColumnGap;
    const double y = point.y() - top;
    if (!std::isfinite(x) || !std::isfinite(y))
        return 0;
    const int row = std::clamp(int(std::floor(y / rowStep)), 0, 1 << 16);
    int column = 0;
    if (x > 0) {
        const int under = std::min(int(std::floor(x / colStep)), c);
        // In the gap after a cell: in front of the next one.
        column = std::min(x - under * colStep > cellWidth(s) ? under + 1 : under, c);
    }
    return row * c + column;
}

double gridHeight(int count, int columns, double s, bool labels) {
    if (count <= 0)
        return 0;
    const int c = std::max(columns, 1);
    // Rounds up: 15 tiles in 7 columns take 3 rows, with 2 gaps between them.
    const int rows = (count + c - 1) / c;
    return rows * cellHeight(s, labels) + (rows - 1) * rowGap(labels);
}

double columnSpacing(bool compact) {
    return compact ? 14 : 22;
}

double topPadding(bool compact, double height) {
    return compact ? 22 : std::max(0.06 * height, 40.0);
}

double bottomSpace(bool compact, double height) {
    return compact ? 12 : std::max(0.04 * height, 28.0);
}

} // namespace velmora::GridMetrics
