// Update feeds: appcasts (XML), Homebrew's outdated list and our own
// manifest (JSON).
#include "FuzzSupport.h"

#include "core/updates/AppUpdates.h"
#include "core/updates/UpdateFeed.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VELMORA_FUZZ_SETUP();
    const QByteArray input = fuzz::bytes(data, size);
    AppUpdates::appcastLatest(input);
    AppUpdates::brewOutdated(input);
    UpdateFeed::latestVersion(input);
    return 0;
}
