#include "smart/ShakeTrigger.h"

#include "system/ServiceCalls.h"

namespace velmora {

ShakeTrigger& ShakeTrigger::shared() {
    static ShakeTrigger instance;
    return instance;
}

void ShakeTrigger::update() {
    ServiceCalls::note(QStringLiteral("ShakeTrigger.update"));
}

} // namespace velmora
