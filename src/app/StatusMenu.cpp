/*
 * Hands out one shared menu object and notes each install request through ServiceCalls.
 */
#include "app/StatusMenu.h"

#include "system/ServiceCalls.h"

namespace velmora {

StatusMenu& StatusMenu::shared() {
    return Shared<StatusMenu>::getOrMake();
}

void StatusMenu::install() {
    ServiceCalls::note(QStringLiteral("StatusMenu.install"));
}

} // namespace velmora
