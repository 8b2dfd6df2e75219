// The app model's side of Ask: the apps the planners choose from.

#include "app/AppModel.h"

namespace velmora {

QList<AskApp> AppModel::askApps() const {
    return catalog_->askApps();
}

} // namespace velmora
