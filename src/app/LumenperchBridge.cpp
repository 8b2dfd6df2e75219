#include "app/LumenperchBridge.h"

#include "system/ServiceCalls.h"

namespace velmora {

LumenperchBridge& LumenperchBridge::shared() {
    return Shared<LumenperchBridge>::getOrMake();
}

void LumenperchBridge::start() {
    ServiceCalls::note(QStringLiteral("LumenperchBridge.start"));
}

void LumenperchBridge::stop() {
    ServiceCalls::note(QStringLiteral("LumenperchBridge.stop"));
}

void LumenperchBridge::update() {
    ServiceCalls::note(QStringLiteral("LumenperchBridge.update"));
}

} // namespace velmora
