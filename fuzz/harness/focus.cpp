// The focus-mode files: the same bytes stand for both of them.
#include "FuzzSupport.h"

#include "core/workspaces/FocusReader.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VELMORA_FUZZ_SETUP();
    const QByteArray input = fuzz::bytes(data, size);
    fuzz::writeScratch(QStringLiteral("ModeConfigurations.json"), input);
    fuzz::writeScratch(QStringLiteral("Assertions.json"), input);
    FocusReader::modes(fuzz::scratch());
    FocusReader::active(fuzz::scratch());
    return 0;
}
