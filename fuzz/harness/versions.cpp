// Version strings from feeds and bundles: the input is split at its first
// newline into two versions that are compared both ways.
#include "FuzzSupport.h"

#include "core/updates/Versions.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VELMORA_FUZZ_SETUP();
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    const qsizetype split = text.indexOf(QLatin1Char('\n'));
    const QString a = split < 0 ? text : text.left(split);
    const QString b = split < 0 ? QString() : text.mid(split + 1);
    Versions::components(a);
    Versions::isNewer(a, b);
    Versions::isNewer(b, a);
    return 0;
}
