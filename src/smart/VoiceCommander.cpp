#include "smart/VoiceCommander.h"

#include "system/ServiceCalls.h"

namespace velmora {

VoiceCommander& VoiceCommander::shared() {
    return Shared<VoiceCommander>::getOrMake();
}

void VoiceCommander::pressed() {
    ServiceCalls::note(QStringLiteral("VoiceCommander.pressed"));
}

void VoiceCommander::released() {
    ServiceCalls::note(QStringLiteral("VoiceCommander.released"));
}

} // namespace velmora
