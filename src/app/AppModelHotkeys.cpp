// Hot-key names of the app model. Minimal stand-in until the hot-key names
// and their handlers exist: registering is only recorded.

#include "app/AppModel.h"

#include "system/ServiceCalls.h"

namespace velmora {

void AppModel::registerShortcuts() {
    ServiceCalls::note(QStringLiteral("AppModel.registerShortcuts"));
}

} // namespace velmora
