#include "platform/local/LocalPlatform.h"

#include "platform/Platform.h"
#include "platform/local/LocalBundleReader.h"
#include "platform/local/LocalLastUsedDates.h"
#include "platform/local/LocalSystemLocations.h"
#include "platform/local/LocalUserDefaults.h"

namespace velmora {

void installLocalPlatform() {
    Platform::install<SystemLocations>(std::make_shared<LocalSystemLocations>());
    Platform::install<BundleReader>(std::make_shared<LocalBundleReader>());
    Platform::install<UserDefaults>(std::make_shared<LocalUserDefaults>());
    Platform::install<LastUsedDates>(std::make_shared<LocalLastUsedDates>());
}

} // namespace velmora
