// The string arrays other launchers keep in their databases (a keyed
// archive, a property list or JSON).
#include "FuzzSupport.h"

#include "core/import/RivalImport.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VELMORA_FUZZ_SETUP();
    RivalImport::decodeStringArray(fuzz::bytes(data, size));
    return 0;
}
