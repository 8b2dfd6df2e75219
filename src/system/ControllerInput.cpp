#include "system/ControllerInput.h"

#include "system/ServiceCalls.h"

namespace velmora {

ControllerInput& ControllerInput::shared() {
    static ControllerInput instance;
    return instance;
}

void ControllerInput::update() {
    ServiceCalls::note(QStringLiteral("ControllerInput.update"));
}

} // namespace velmora
