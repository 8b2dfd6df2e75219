#include "platform/local/LocalPlatform.h"

#include "platform/Platform.h"
#include "platform/local/LocalSystemLocations.h"
#include "platform/local/LocalTypeIdentifiers.h"

namespace velmora {

void installLocalPlatform() {
    Platform::install<SystemLocations>(std::make_shared<LocalSystemLocations>());
    Platform::install<TypeIdentifiers>(std::make_shared<LocalTypeIdentifiers>());
}

} // namespace velmora
