#pragma once

#include "launcher/grid/TileGrid.h"

#include "core/grid/Board.h"

#include <QList>
#include <QWidget>

#include <optional>

namespace velmora {

class AppModel;
class LauncherState;

/// One page of tiles, or one list of results: a grid of fixed-width columns.
class PageGrid : public TileGrid {
    Q_OBJECT
public:
    PageGrid(AppModel& model, LauncherState& state, QWidget* parent = nullptr);

    /// Shows `tiles`; the grid makes room for `count` cells when that is
    /// more, of which only the tiles given are built and painted (a long
    /// list of results builds its tiles as they come into view).
    void setTiles(std::vector<Tile> tiles, int indexOffset, int pageIndex, bool offsetIndices,
                  int count = 0);
    const std::vector<Tile>& tiles() const { return tiles_; }
    /// The cells the grid makes room for (at least its tiles).
    int count() const { return count_; }
    /// How many cells the rows that start above `y` (in the grid's
    /// coordinates) hold, however many cells there are.
    int cellsAbove(double y) const;
    /// Columns of its own (an open folder's panel); none: the launcher's.
    void setColumns(std::optional<int> columns);
    int columns() const;
    QList<Cell> cells() const override;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

private:
    std::vector<Tile> tiles_;
    int indexOffset_ = 0;
    int pageIndex_ = 0;
    bool offsetIndices_ = false;
    int count_ = 0;
    std::optional<int> columns_;
};

} // namespace velmora
