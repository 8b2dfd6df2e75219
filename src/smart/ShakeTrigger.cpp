#include "smart/ShakeTrigger.h"

#include "system/ServiceCalls.h"

namespace velmora {

ShakeTrigger& ShakeTrigger::shared() {
    return Shared<ShakeTrigger>::getOrMake();
}

void ShakeTrigger::update() {
    ServiceCalls::note(QStringLiteral("ShakeTrigger.update"));
}

} // namespace velmora
