#include "launcher/menus/BoardEdit.h"

#include "app/AppModel.h"

namespace velmora {

bool editBoard(AppModel& model, const std::function<void(Board&)>& change, const QString& reason) {
    Board copy = model.board();
    change(copy);
    if (copy == model.board())
        return false;
    model.setBoard(copy);
    model.saveBoard(reason);
    return true;
}

} // namespace velmora
