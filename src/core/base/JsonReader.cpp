/*
 * Reads JSON straight from its bytes, value by value, without building a document first. A caller
 * may look at the next value with peek, takes it with the matching read call, and walks containers
 * with beginArray and nextElement or with beginObject and nextKey. The position only moves
 * forward, and first_ holds one entry per open container. An error sets a flag that stays set and
 * makes later reads fail, so a caller can check once at the end, where finish confirms that every
 * container was closed and no text is left.
 */
#include "core/base/JsonReader.h"

#include "core/base/LinkText.h"

#include <QStringDecoder>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace velmora::Json {

// The two pointers lead into the buffer of data_, so data_ has to be initialised before them and
// must not change while the reader is in use. constData does not detach, so shared bytes are not
// copied.
Reader::Reader(QByteArray data)
    : data_(std::move(data)), pos_(data_.constData()), end_(data_.constData() + data_.size()) {}

// Returns false so that a caller can record the failure and leave in one statement.
bool Reader::fail() {
    failed_ = true;
    return false;
}

void Reader::skipSpace() {
    while (pos_ < end_ && (*pos_ == ' ' || *pos_ == '\n' || *pos_ == '\r' || *pos_ == '\t'))
        ++pos_;
}

// Moves the position only on a full match. What follows the word is not looked at: in truex the x
// is left over, and the next step refuses it because it wants a comma, a closing bracket or the
// end.
bool Reader::literal(const char* word) {
    const char* p = pos_;
    for (; *word; ++word, ++p)
        if (p >= end_ || *p != *word)
            return fail();
    pos_ = p;
    return true;
}

// Judges by the first character alone and takes nothing but white space, so repeated calls give
// the same answer. Invalid does not set the failure flag here; the read that follows does.
Reader::Type Reader::peek() {
    if (failed_)
        return Type::Invalid;
    skipSpace();
    if (pos_ >= end_)
        return Type::Invalid;
    switch (*pos_) {
    case '{':
        return Type::Object;
    case '[':
        return Type::Array;
    case '"':
        return Type::String;
    case 't':
    case 'f':
        return Type::Bool;
    case 'n':
        return Type::Null;
    default:
        return (*pos_ == '-' || (*pos_ >= '0' && *pos_ <= '9')) ? Type::Number : Type::Invalid;
    }
}

bool Reader::beginArray() {
    // The size of first_ is the current nesting depth. Limiting it also limits the recursion in
    // skipValue.
    if (peek() != Type::Array || first_.size() >= size_t(kMaxDepth))
        return fail();
    ++pos_;
    // The entry tells only whether the first element is still to come, not the kind of container,
    // so beginArray has to be paired with nextElement and beginObject with nextKey.
    first_.push_back(true);
    return true;
}

// After true the caller has to read or skip exactly one value before calling again. False means
// the closing bracket or an error, so failed_ has to be checked after a loop. For [1,2] the first
// call takes no comma, the second takes it, and the third takes the bracket and drops the entry.
bool Reader::nextElement() {
    if (failed_ || first_.empty())
        return fail();
    skipSpace();
    if (pos_ < end_ && *pos_ == ']') {
        ++pos_;
        first_.pop_back();
        return false;
    }
    // In [1,] the comma is taken and true returned; the read that follows then meets the bracket
    // and fails.
    if (!first_.back()) {
        if (pos_ >= end_ || *pos_ != ',')
            return fail();
        ++pos_;
    }
    first_.back() = false;
    return true;
}

bool Reader::beginObject() {
    if (peek() != Type::Object || first_.size() >= size_t(kMaxDepth))
        return fail();
    ++pos_;
    first_.push_back(true);
    return true;
}

// Takes the key and its colon, so the value comes next. Like nextElement it ends the same way for
// the closing brace and for an error. A repeated key is handed out again each time it occurs.
std::optional<QString> Reader::nextKey() {
    if (failed_ || first_.empty()) {
        fail();
        return std::nullopt;
    }
    skipSpace();
    if (pos_ < end_ && *pos_ == '}') {
        ++pos_;
        first_.pop_back();
        return std::nullopt;
    }
    if (!first_.back()) {
        if (pos_ >= end_ || *pos_ != ',') {
            fail();
            return std::nullopt;
        }
        ++pos_;
    }
    first_.back() = false;
    auto key = readString();
    skipSpace();
    if (!key || pos_ >= end_ || *pos_ != ':') {
        fail();
        return std::nullopt;
    }
    ++pos_;
    return key;
}

// Plain ASCII is copied at once, unescaped UTF-8 is decoded straight from the buffer, and a text
// with escapes is first gathered in a byte array. The last two share the strict decoding at the
// end.
std::optional<QString> Reader::readString() {
    if (peek() != Type::String) {
        fail();
        return std::nullopt;
    }
    const char* start = ++pos_;
    // The common case: no escapes, straight UTF-8 up to the closing quote.
    const char* p = start;
    unsigned char bits = 0; // every byte's bits, to tell ASCII text
    while (p < end_ && *p != '"' && *p != '\\' && static_cast<unsigned char>(*p) >= 0x20)
        bits |= static_cast<unsigned char>(*p++);
    // Bytes of a multi-byte character have their top bit set, which lifts the gathered bits to
    // 0x80 or more.
    if (p < end_ && *p == '"' && bits < 0x80) {
        // ASCII alone: the same text as through the UTF-8 decoder, faster.
        pos_ = p + 1;
        return QString::fromLatin1(start, p - start);
    }
    QByteArray decoded;
    if (p < end_ && *p == '\\') {
        decoded = QByteArray(start, p - start);
        while (p < end_ && *p != '"') {
            const auto c = static_cast<unsigned char>(*p);
            if (c < 0x20) {
                fail();
                return std::nullopt;
            }
            if (c != '\\') {
                decoded.append(char(c));
                ++p;
                continue;
            }
            if (++p >= end_) {
                fail();
                return std::nullopt;
            }
            switch (*p) {
            case '"':
                decoded.append('"');
                break;
            case '\\':
                decoded.append('\\');
                break;
            case '/':
                decoded.append('/');
                break;
            case 'b':
                decoded.append('\b');
                break;
            case 'f':
                decoded.append('\f');
                break;
            case 'n':
                decoded.append('\n');
                break;
            case 'r':
                decoded.append('\r');
                break;
            case 't':
                decoded.append('\t');
                break;
            case 'u': {
                // Gives the value of four hex digits, or -1 when fewer than four bytes are left or
                // one is no hex digit.
                const auto unit = [&](const char* at) -> int {
                    if (end_ - at < 4)
                        return -1;
                    int v = 0;
                    for (int i = 0; i < 4; ++i) {
                        const int h = LinkText::hexValue(at[i]);
                        if (h < 0)
                            return -1;
                        v = v * 16 + h;
                    }
                    return v;
                };
                int code = unit(p + 1);
                if (code < 0) {
                    fail();
                    return std::nullopt;
                }
                // Leaves the position on the last digit, as the other escapes leave it on their
                // letter; the step after the switch moves past it.
                p += 4;
                // Seven bytes are needed: the digit the position is on, the backslash, the u and
                // four more digits.
                if (code >= 0xD800 && code <= 0xDBFF && end_ - p >= 7 && p[1] == '\\' &&
                    p[2] == 'u') {
                    const int low = unit(p + 3);
                    if (low >= 0xDC00 && low <= 0xDFFF) {
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                        p += 6;
                    }
                }
                // A lone surrogate becomes the replacement character: the text
                // is gathered as UTF-8, which cannot hold one. (QJsonDocument
                // keeps it as it is.)
                if (code >= 0xD800 && code <= 0xDFFF)
                    code = 0xFFFD;
                const char32_t ch = char32_t(code);
                decoded.append(QString::fromUcs4(&ch, 1).toUtf8());
                break;
            }
            default:
                fail();
                return std::nullopt;
            }
            ++p;
        }
    }
    // Reached without a quote when the text ends early or the first scan stopped at a raw control
    // byte.
    if (p >= end_ || *p != '"') {
        fail();
        return std::nullopt;
    }
    // The byte array stays null unless an escape was met, and an escape adds at least one byte to
    // it, so null reliably means that the source bytes can be used.
    const char* from = decoded.isNull() ? start : decoded.constData();
    const qsizetype length = decoded.isNull() ? p - start : decoded.size();
    pos_ = p + 1;
    // Stateless makes a sequence cut off at the end of the string an error instead of a state kept
    // for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString out = utf8.decode(QByteArrayView(from, length));
    if (utf8.hasError()) {
        fail();
        return std::nullopt;
    }
    return out;
}

std::optional<QStringList> Reader::readStringArray() {
    if (!beginArray())
        return std::nullopt;
    QStringList out;
    while (nextElement()) {
        auto s = readString();
        if (!s)
            return std::nullopt;
        out.append(std::move(*s));
    }
    // The loop ends the same way at the closing bracket and at an error; only the flag tells a
    // complete list from a broken one.
    if (failed_)
        return std::nullopt;
    return out;
}

std::optional<double> Reader::readNumber() {
    if (peek() != Type::Number) {
        fail();
        return std::nullopt;
    }
    // The JSON grammar: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
    const char* p = pos_;
    const auto digits = [&] {
        const char* s = p;
        while (p < end_ && *p >= '0' && *p <= '9')
            ++p;
        return p > s;
    };
    if (*p == '-')
        ++p;
    // A leading zero stands alone: of 012 only the 0 is taken, and the next step fails on the 12.
    if (p < end_ && *p == '0')
        ++p;
    else if (!digits()) {
        fail();
        return std::nullopt;
    }
    if (p < end_ && *p == '.') {
        ++p;
        if (!digits()) {
            fail();
            return std::nullopt;
        }
    }
    if (p < end_ && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < end_ && (*p == '+' || *p == '-'))
            ++p;
        if (!digits()) {
            fail();
            return std::nullopt;
        }
    }
    // A number beyond the range of a double (1e400, and 1e-400, which would
    // round to 0) is refused, as the document parser refuses it.
    double value = 0;
    const auto [ptr, ec] = std::from_chars(pos_, p, value);
    if (ptr != p || ec != std::errc() || !std::isfinite(value)) {
        fail();
        return std::nullopt;
    }
    pos_ = p;
    return value;
}

std::optional<qint64> Reader::readInteger() {
    // As `Json::requireInteger` reads a parsed value: digits alone that fit
    // in 64 bits are taken exactly; any other number counts when it is a
    // whole double inside the 64-bit range.
    skipSpace();
    // White space was skipped first so that this marks the first character of the number; the text
    // from here to the new position is looked at again below.
    const char* start = pos_;
    const auto d = readNumber();
    if (!d)
        return std::nullopt;
    if (std::find_if(start, pos_, [](char c) { return c == '.' || c == 'e' || c == 'E'; }) ==
        pos_) {
        // Read from the text and not from the double, which would turn 9223372036854775807 into
        // 2^63.
        qint64 exact = 0;
        const auto [ptr, ec] = std::from_chars(start, pos_, exact);
        if (ptr == pos_ && ec == std::errc())
            return exact;
    }
    // The upper bound is exclusive because 2^63 no longer fits, and a cast of a double outside the
    // range is undefined. 1e3 passes as 1000, 1.5 is refused.
    if (*d != std::floor(*d) || *d < -9223372036854775808.0 || *d >= 9223372036854775808.0) {
        fail();
        return std::nullopt;
    }
    return static_cast<qint64>(*d);
}

std::optional<bool> Reader::readBool() {
    const Type t = peek();
    if (t != Type::Bool) {
        fail();
        return std::nullopt;
    }
    if (*pos_ == 't')
        return literal("true") ? std::optional<bool>(true) : std::nullopt;
    return literal("false") ? std::optional<bool>(false) : std::nullopt;
}

bool Reader::readNull() {
    if (peek() != Type::Null)
        return fail();
    return literal("null");
}

// Reads the value and drops it, so a skipped part has to be as well formed as one that is used.
bool Reader::skipValue() {
    switch (peek()) {
    case Type::Object:
        if (!beginObject())
            return false;
        // The loop tests whether a key came back, not its text, so an empty key does not end it.
        while (nextKey())
            if (!skipValue())
                return false;
        return !failed_;
    case Type::Array:
        if (!beginArray())
            return false;
        while (nextElement())
            if (!skipValue())
                return false;
        return !failed_;
    case Type::String:
        return readString().has_value();
    case Type::Number:
        return readNumber().has_value();
    case Type::Bool:
        return readBool().has_value();
    case Type::Null:
        return readNull();
    case Type::Invalid:
        return fail();
    }
    return fail();
}

// Fails when a container is still open or when anything but white space follows the last value
// read.
bool Reader::finish() {
    if (failed_ || !first_.empty())
        return fail();
    skipSpace();
    return pos_ == end_ || fail();
}

} // namespace velmora::Json
