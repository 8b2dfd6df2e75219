// Bookmark data, as recent-documents lists hold it.
#include "FuzzSupport.h"

#include "core/formats/Bookmark.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VELMORA_FUZZ_SETUP();
    if (const auto bookmark = Bookmark::parse(fuzz::bytes(data, size)))
        bookmark->path();
    return 0;
}
