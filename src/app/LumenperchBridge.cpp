#include "app/LumenperchBridge.h"

#include "system/ServiceCalls.h"

namespace velmora {

LumenperchBridge& LumenperchBridge::shared() {
    static LumenperchBridge instance;
    return instance;
}

void LumenperchBridge::start() {
    ServiceCalls::note(QStringLiteral("LumenperchBridge.start"));
}

void LumenperchBridge::stop() {
    ServiceCalls::note(QStringLiteral("LumenperchBridge.stop"));
}

} // namespace velmora
