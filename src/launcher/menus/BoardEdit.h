#pragma once

#include "core/grid/Board.h"

#include <QString>

#include <functional>

namespace velmora {

class Grid;

/// One edit of the grid from a menu: applies `change` to a copy of the
/// grid's board and, only when the copy differs, stores it and saves it
/// under `reason`. True when the board changed. An edit that changes
/// nothing writes no file and no history snapshot.
bool editBoard(Grid& grid, const std::function<void(Board&)>& change, const QString& reason);

} // namespace velmora
