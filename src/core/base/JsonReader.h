#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace velmora::Json {

/// A strict pull reader of JSON text (RFC 8259, UTF-8) for decoders of large
/// store files: it builds no document, so a decoder reads the values straight
/// into its own types, several times faster than through QJsonDocument.
/// Decoders that use it read the same files as their `fromJson` and must
/// accept and refuse the same input (test both on one table). The reader
/// keeps to the standard where QJsonDocument is lenient (a number "1." or
/// ".5", a raw control character or an unknown escape in a string): no
/// encoder writes those, and the reader reads them as malformed.
///
/// Every read gives false or nothing on malformed text or on a value of
/// another type; the reader then stays failed and every later read fails.
class Reader {
public:
    enum class Type { Object, Array, String, Number, Bool, Null, Invalid };

    /// Deepest nesting `skipValue` and the begin calls accept.
    static constexpr int kMaxDepth = 512;

    /// Reads `data` (shared, not copied).
    explicit Reader(QByteArray data);

    /// The type of the next value, judged by its first character.
    Type peek();

    /// Consumes "[". Then call `nextElement` before each element.
    bool beginArray();
    /// True when another element follows (its comma consumed); false at the
    /// closing "]" (consumed) or on malformed text.
    bool nextElement();

    /// Consumes "{". Then call `nextKey` before each member's value.
    bool beginObject();
    /// The next member's key (its colon consumed); nothing at the closing
    /// "}" (consumed) or on malformed text.
    std::optional<QString> nextKey();

    std::optional<QString> readString();
    /// An array of strings.
    std::optional<QStringList> readStringArray();
    std::optional<double> readNumber();
    /// A number with no fraction that fits in 64 bits (as `Json::isInteger`).
    std::optional<qint64> readInteger();
    std::optional<bool> readBool();
    bool readNull();
    /// Reads and drops one value of any type.
    bool skipValue();

    /// True when nothing but white space is left and nothing failed.
    bool finish();
    bool failed() const { return failed_; }

private:
    bool fail();
    void skipSpace();
    bool literal(const char* word);

    QByteArray data_; // shared with the caller's bytes, kept alive here
    const char* pos_;
    const char* end_;
    bool failed_ = false;
    // For each open array or object: whether its first element is still to come.
    std::vector<bool> first_;
};

} // namespace velmora::Json
