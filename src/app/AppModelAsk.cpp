// The app model's side of Ask: the apps the planners choose from.

#include "app/AppModel.h"

#include "core/base/Text.h"

#include <vector>

namespace velmora {

QList<AskApp> AppModel::askApps() const {
    std::vector<AskApp> apps;
    apps.reserve(size_t(catalog_->apps().size()));
    for (auto it = catalog_->apps().cbegin(); it != catalog_->apps().cend(); ++it) {
        const QString& id = it.key();
        if (grid_->board().hidden.contains(id) || id == Workspace::kOwnBundleID)
            continue;
        apps.push_back(AskApp{id, name(id), catalog_->keywords().value(id),
                              int(catalog_->usage().count(id)),
                              catalog_->settingsDialogs().contains(id)});
    }
    Text::sortLocalizedStandard(apps, [](const AskApp& app) -> const QString& { return app.name; });
    return QList<AskApp>(apps.begin(), apps.end());
}

} // namespace velmora
