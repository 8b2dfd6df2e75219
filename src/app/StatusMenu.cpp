#include "app/StatusMenu.h"

#include "system/ServiceCalls.h"

namespace velmora {

StatusMenu& StatusMenu::shared() {
    static StatusMenu instance;
    return instance;
}

void StatusMenu::install() {
    ServiceCalls::note(QStringLiteral("StatusMenu.install"));
}

} // namespace velmora
