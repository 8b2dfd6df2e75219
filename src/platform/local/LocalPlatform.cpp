#include "platform/local/LocalPlatform.h"

#include "platform/Platform.h"
#include "platform/local/LocalDarwinUserDirectory.h"
#include "platform/local/LocalSystemLocations.h"

namespace velmora {

void installLocalPlatform() {
    Platform::install<SystemLocations>(std::make_shared<LocalSystemLocations>());
    Platform::install<DarwinUserDirectory>(std::make_shared<LocalDarwinUserDirectory>());
}

} // namespace velmora
