// Firefox session files: the mozLz4 container, and the tabs of the session
// JSON (read from the input as it is, and from what it decodes to).
#include "FuzzSupport.h"

#include "platform/local/FirefoxSession.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VELMORA_FUZZ_SETUP();
    const QByteArray bytes = fuzz::bytes(data, size);
    if (const auto json = FirefoxSession::decode(bytes))
        FirefoxSession::tabs(*json);
    FirefoxSession::tabs(bytes);
    return 0;
}
