// The streaming JSON reader that the large logs are read with: each value is
// walked by its type, and the same bytes are skipped whole.
#include "FuzzSupport.h"

#include "core/base/JsonReader.h"

using namespace velmora;

namespace {

// Consumes one value, going down into objects and arrays, and returns false at the first read that
// fails, which ends the whole walk. The budget is the nesting still allowed and drops by one per
// level: starting from 64, a value inside 64 containers arrives with 0 and is skipped whole, which
// bounds the recursion here.
bool walk(Json::Reader& reader, int budget) {
    if (budget <= 0)
        return reader.skipValue();
    switch (reader.peek()) {
    case Json::Reader::Type::Object:
        if (!reader.beginObject())
            return false;
        while (reader.nextKey())
            if (!walk(reader, budget - 1))
                return false;
        // The loop ends at the last key but also on an error, and failed() tells the two apart.
        return !reader.failed();
    case Json::Reader::Type::Array:
        if (!reader.beginArray())
            return false;
        while (reader.nextElement())
            if (!walk(reader, budget - 1))
                return false;
        return !reader.failed();
    case Json::Reader::Type::String:
        return reader.readString().has_value();
    case Json::Reader::Type::Number:
        return reader.readNumber().has_value();
    case Json::Reader::Type::Bool:
        return reader.readBool().has_value();
    case Json::Reader::Type::Null:
        return reader.readNull();
    case Json::Reader::Type::Invalid:
        return false;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VELMORA_FUZZ_SETUP();
    const QByteArray input = fuzz::bytes(data, size);
    {
        Json::Reader reader(input);
        if (walk(reader, 64))
            reader.finish();
    }
    {
        // A fresh reader starts again at the first byte, since the walk has used up its own.
        Json::Reader reader(input);
        if (reader.skipValue())
            reader.finish();
    }
    {
        Json::Reader reader(input);
        reader.readInteger();
    }
    return 0;
}
