#include "system/ControllerInput.h"

#include "system/ServiceCalls.h"

namespace velmora {

ControllerInput& ControllerInput::shared() {
    return Shared<ControllerInput>::getOrMake();
}

void ControllerInput::update() {
    ServiceCalls::note(QStringLiteral("ControllerInput.update"));
}

} // namespace velmora
