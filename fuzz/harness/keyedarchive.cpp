// Keyed archives: every known class allowed, and the string-array form.
#include "FuzzSupport.h"

#include "core/formats/KeyedArchive.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VELMORA_FUZZ_SETUP();
    const QByteArray input = fuzz::bytes(data, size);
    if (const auto archive = KeyedArchive::parse(input)) {
        // A top key may give no reference, so only those that top() resolves are decoded.
        for (const QString& key : archive->topKeys())
            if (const auto ref = archive->top(key))
                archive->decode(*ref, {QStringLiteral("NSObject")});
    }
    // Takes the raw input, so it runs even when parse() above gave nothing.
    KeyedArchive::unarchiveStringArray(input);
    return 0;
}
