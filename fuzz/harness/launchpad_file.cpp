// The old launcher database, read as a file.
#include "FuzzSupport.h"

#include "core/import/LaunchpadImporter.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VELMORA_FUZZ_SETUP();
    const QString path = fuzz::writeScratch(QStringLiteral("db"), fuzz::bytes(data, size));
    LaunchpadImporter::importLayout(path);
    return 0;
}
