#include "launcher/LauncherController.h"

#include "launcher/LauncherState.h"
#include "system/ServiceCalls.h"

namespace velmora {

LauncherController& LauncherController::shared() {
    return Shared<LauncherController>::getOrMake();
}

LauncherState& LauncherController::state() {
    static LauncherState* state = new LauncherState; // lives as long as the process
    return *state;
}

void LauncherController::show() {
    ServiceCalls::note(QStringLiteral("LauncherController.show"));
    if (shown_)
        return;
    state().reset();
    shown_ = true;
}

void LauncherController::hide() {
    ServiceCalls::note(QStringLiteral("LauncherController.hide"));
    shown_ = false;
}

void LauncherController::updateTriggers() {
    ServiceCalls::note(QStringLiteral("LauncherController.updateTriggers"));
}

void LauncherController::rebuild() {
    ServiceCalls::note(QStringLiteral("LauncherController.rebuild"));
}

} // namespace velmora
