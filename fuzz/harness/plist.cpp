// Property lists, XML and binary: parsed, and what parses is written back in
// both forms and read again.
#include "FuzzSupport.h"

#include "core/formats/PropertyList.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VELMORA_FUZZ_SETUP();
    const auto value = PropertyList::parse(fuzz::bytes(data, size));
    if (!value)
        return 0;
    for (const auto format : {PropertyList::Format::Xml, PropertyList::Format::Binary})
        if (const auto written = PropertyList::serialize(*value, format))
            PropertyList::parse(*written);
    return 0;
}
