// The app model's side of Ask: the apps the planners choose from.

#include "app/AppModel.h"

#include "core/base/Text.h"

#include <vector>

namespace velmora {

QList<AskApp> AppModel::askApps() const {
    std::vector<AskApp> apps;
    apps.reserve(size_t(apps_.size()));
    for (auto it = apps_.cbegin(); it != apps_.cend(); ++it) {
        const QString& id = it.key();
        if (board_.hidden.contains(id) || id == Workspace::kOwnBundleID)
            continue;
        apps.push_back(AskApp{id, name(id), keywords_.value(id), int(usage_.count(id)),
                              settingsDialogs_.contains(id)});
    }
    Text::sortLocalizedStandard(apps, [](const AskApp& app) -> const QString& { return app.name; });
    return QList<AskApp>(apps.begin(), apps.end());
}

} // namespace velmora
