#include "workspaces/TriggerCenter.h"

#include "app/AppModel.h"
#include "core/workspaces/TriggerEngine.h"
#include "system/ServiceCalls.h"

namespace velmora {

TriggerCenter& TriggerCenter::shared() {
    return Shared<TriggerCenter>::getOrMake();
}

void TriggerCenter::start() {
    ServiceCalls::note(QStringLiteral("TriggerCenter.start"));
}

void TriggerCenter::minute() {
    ServiceCalls::note(QStringLiteral("TriggerCenter.minute"));
}

void TriggerCenter::focusChanged(const QString& to) {
    ServiceCalls::note(QStringLiteral("TriggerCenter.focusChanged"));
    if (to.isEmpty() || to == lastFocus_)
        return;
    lastFocus_ = to;
    const auto workspaces = TriggerEngine::focus(AppModel::shared().workspaces(), to);
    for (const Workspace& workspace : workspaces)
        AppModel::shared().open(workspace, std::nullopt);
}

} // namespace velmora
