// Imported theme files: JSON decoded into a theme.
#include "FuzzSupport.h"

#include "app/Theme.h"
#include "core/base/Json.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VELMORA_FUZZ_SETUP();
    const QByteArray bytes = fuzz::bytes(data, size);
    // An input of exactly the limit still goes on; only larger ones stop before the parser.
    if (bytes.size() > Theme::kMaxFileBytes)
        return 0;
    if (const auto json = Json::parse(bytes)) {
        QString error;
        // What decodes is written out and read again, the second time without an error string.
        if (const auto theme = Theme::fromJson(*json, &error))
            Theme::fromJson(theme->toJson());
    }
    return 0;
}
