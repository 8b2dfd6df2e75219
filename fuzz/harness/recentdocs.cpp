// Recent-documents lists: a keyed archive of bookmarks.
#include "FuzzSupport.h"

#include "core/history/RecentDocuments.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VELMORA_FUZZ_SETUP();
    RecentDocuments::urls(fuzz::bytes(data, size), 20);
    return 0;
}
