/*
 * Makes the edit on a copy and stores it before saving, since `saveBoard` is given only the
 * reason.
 */
#include "launcher/menus/BoardEdit.h"

#include "app/Grid.h"

namespace velmora {

bool editBoard(Grid& grid, const std::function<void(Board&)>& change, const QString& reason) {
    Board copy = grid.board();
    change(copy);
    if (copy == grid.board())
        return false;
    grid.setBoard(copy);
    grid.saveBoard(reason);
    return true;
}

} // namespace velmora
