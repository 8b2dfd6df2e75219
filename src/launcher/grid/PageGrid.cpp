/*
 * Lays out one set of tiles as a grid whose height follows from its content. setTiles and
 * setColumns store their input, then ask for a new layout pass as well as a repaint, because both
 * can change the height. cells() places the tiles held, while the height comes from count_, which
 * may be larger.
 */
#include "launcher/grid/PageGrid.h"

#include "launcher/LauncherState.h"
#include "launcher/grid/GridMetrics.h"
#include "launcher/grid/TileGrid.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace velmora {

PageGrid::PageGrid(AppModel& model, LauncherState& state, QWidget* parent)
    : TileGrid(model, state, parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void PageGrid::setTiles(std::vector<Tile> tiles, int indexOffset, int pageIndex, bool offsetIndices,
                        int count) {
    tiles_ = std::move(tiles);
    // A count below the number of tiles is raised to it: 5 tiles with count 0 give 5, with count
    // 200 give 200.
    count_ = std::max(count, int(tiles_.size()));
    indexOffset_ = indexOffset;
    pageIndex_ = pageIndex;
    offsetIndices_ = offsetIndices;
    updateGeometry();
    update();
}

void PageGrid::setColumns(std::optional<int> columns) {
    columns_ = columns;
    updateGeometry();
    update();
}

int PageGrid::columns() const {
    return columns_.value_or(state_.columns());
}

QList<TileGrid::Cell> PageGrid::cells() const {
    QList<Cell> out;
    const double s = iconSize();
    const bool current = state_.searching() || pageIndex_ == state_.page();
    const int columns = this->columns();
    out.reserve(qsizetype(tiles_.size()));
    for (int i = 0; i < int(tiles_.size()); ++i)
        out.append(Cell{tiles_[size_t(i)], offsetIndices_ ? i + indexOffset_ : i,
                        GridMetrics::cellRect(i, columns, s, labels(), width(), kTop), current});
    return out;
}

int PageGrid::cellsAbove(double y) const {
    const double s = iconSize();
    const double pitch = GridMetrics::cellHeight(s, labels()) + GridMetrics::rowGap(labels());
    // A row that starts above y counts whole: with a pitch of 100, a y 250 below kTop gives
    // ceil(2.5) = 3 rows. The product stays a double until it is capped, so a huge y cannot
    // overflow the int.
    const double rows = std::ceil((y - kTop) / pitch);
    return rows <= 0 ? 0 : int(std::min(rows * columns(), double(INT_MAX)));
}

QSize PageGrid::sizeHint() const {
    const double s = iconSize();
    return {int(GridMetrics::gridWidth(columns(), s)), heightForWidth(0)};
}

int PageGrid::heightForWidth(int) const {
    return int(std::ceil(GridMetrics::gridHeight(count_, columns(), iconSize(), labels()) + kTop +
                         GridMetrics::roomUnderLastRow(labels() && count_ > 0, kTop)));
}

} // namespace velmora
