// Text of links handed to the app from outside.
#include "FuzzSupport.h"

#include "core/base/LinkText.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VELMORA_FUZZ_SETUP();
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    LinkText::percentDecodedStrict(text);
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    LinkText::rawHost(text, colon < 0 ? 0 : colon + 1);
    return 0;
}
