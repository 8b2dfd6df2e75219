/*
 * Turns JSON values into text and reads text back into checked, typed values. Both encoders walk a
 * QJsonValue recursively and feed a Writer, which places commas, line breaks and indentation from
 * a few flags, so the order of its calls decides whether the output is valid JSON. A number that
 * is not finite stops the walk, and the half-written bytes are dropped. In the other direction a
 * text is parsed into a QJsonValue, from which the field readers take one member at a time; a
 * wrong type gives nullopt with an error text.
 */
#include "core/base/Json.h"

#include "core/base/Errors.h"
#include "core/base/Uuid.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmora::Json {
namespace {

// Appends text that needs no escaping: ASCII byte by byte, anything else
// converted to UTF-8 as a whole, so that surrogate pairs (emoji and other
// characters beyond U+FFFF) stay intact.
void appendRun(QByteArray& out, QStringView run, bool ascii) {
    if (run.isEmpty())
        return;
    if (!ascii) {
        out += run.toUtf8();
        return;
    }
    // The run is ASCII, so one UTF-16 unit is one byte and the new size is exact. The pointer is
    // taken after the resize, which may move the buffer.
    const qsizetype at = out.size();
    out.resize(at + run.size());
    char* p = out.data() + at;
    for (const QChar c : run)
        *p++ = static_cast<char>(c.unicode());
}

// Writes the text quoted, copying the stretches between escaped characters in one go. For a"b the
// quote at index 1 flushes the run a, writes its escape and starts a new run at index 2, which the
// call after the loop flushes.
void appendString(QByteArray& out, QStringView s) {
    out += '"';
    qsizetype runStart = 0;
    bool ascii = true;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = s.at(i).unicode();
        // Only control characters below 0x20, the quote and the backslash are escaped; a slash and
        // non-ASCII text go out as they are.
        if (u >= 0x20 && u != u'"' && u != u'\\') {
            ascii = ascii && u < 0x80;
            continue;
        }
        appendRun(out, s.mid(runStart, i - runStart), ascii);
        runStart = i + 1;
        // The flag describes one run, so it starts afresh here; otherwise a single é would send
        // the rest of the string through the UTF-8 conversion.
        ascii = true;
        switch (u) {
        case u'"':
            out += "\\\"";
            break;
        case u'\\':
            out += "\\\\";
            break;
        case u'\b':
            out += "\\b";
            break;
        case u'\f':
            out += "\\f";
            break;
        case u'\n':
            out += "\\n";
            break;
        case u'\r':
            out += "\\r";
            break;
        case u'\t':
            out += "\\t";
            break;
        default:
            out += "\\u";
            out += QByteArray::number(u, 16).rightJustified(4, '0');
        }
    }
    appendRun(out, s.mid(runStart), ascii);
    out += '"';
}

// Whole numbers below 2^53 in size are written as integers, where the cast to qint64 is exact, so
// 3.0 gives 3. Other finite numbers get the shortest digits that read back as the same double,
// such as 0.1.
bool appendNumber(QByteArray& out, double d) {
    if (!std::isfinite(d))
        return false;
    if (d == std::floor(d) && std::fabs(d) < 9007199254740992.0) {
        out += QByteArray::number(static_cast<qint64>(d));
    } else {
        out += QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
    }
    return true;
}

// Recurses into arrays and objects, so the call depth follows the nesting. False leaves brackets
// open in the output, which the caller then has to throw away.
bool write(Writer& out, const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::Null:
    // An undefined value has no JSON form of its own and is written as null.
    case QJsonValue::Undefined:
        out.null();
        return true;
    case QJsonValue::Bool:
        out.boolean(v.toBool());
        return true;
    case QJsonValue::Double: {
        // 64-bit integers beyond 2^53 keep every digit; through a double they
        // would be rounded and no longer read back as the same integer.
        const double d = v.toDouble();
        const qint64 i = v.toInteger(0);
        // toInteger returns its argument when the value is not an exact 64-bit integer, so the
        // same answer for two different fallbacks proves a real one. 9007199254740993 gives itself
        // both times and is written in full; 1e300 gives 0 and then 1 and goes on to number().
        if (std::isfinite(d) && std::fabs(d) >= 9007199254740992.0 && i == v.toInteger(1)) {
            out.integer(i);
            return true;
        }
        return out.number(d);
    }
    case QJsonValue::String:
        out.string(v.toString());
        return true;
    case QJsonValue::Array: {
        out.beginArray();
        for (const QJsonValue& e : v.toArray()) {
            if (!write(out, e))
                return false;
        }
        out.endArray();
        return true;
    }
    case QJsonValue::Object: {
        const QJsonObject o = v.toObject();
        // Keys sorted by code point, the order the shared encoder promises.
        std::vector<std::pair<QString, QJsonValue>> members;
        members.reserve(static_cast<size_t>(o.size()));
        for (auto it = o.constBegin(); it != o.constEnd(); ++it)
            members.emplace_back(it.key(), it.value());
        std::stable_sort(members.begin(), members.end(),
                         [](const auto& x, const auto& y) { return keyLess(x.first, y.first); });
        out.beginObject();
        for (const auto& [key, value] : members) {
            out.key(key);
            if (!write(out, value))
                return false;
        }
        out.endObject();
        return true;
    }
    }
    return false;
}

// Both values go in with one arg call, so a key that itself holds %1 or %2 is not taken for a
// placeholder.
QString typeMismatch(const QString& key, const char* expected) {
    return QStringLiteral("Expected %1 for key \"%2\".").arg(QLatin1String(expected), key);
}

} // namespace

std::optional<QByteArray> encodePretty(const QJsonValue& value) {
    Writer out(true);
    // The bytes are taken only after the whole value was written, so a caller never receives a
    // partial text.
    if (!write(out, value))
        return std::nullopt;
    return out.take();
}

std::optional<QByteArray> encodeCompact(const QJsonValue& value) {
    Writer out(false);
    if (!write(out, value))
        return std::nullopt;
    return out.take();
}

// Compares by UTF-16 unit, except where just one side has a surrogate at the first difference.
// U+1F600 begins with the unit 0xD83D, which is less than 0xFFFD, yet its code point is larger, so
// U+FFFD sorts first. Equal texts give false, as the sort algorithms require of an ordering.
bool keyLess(QStringView a, QStringView b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x == y)
            continue;
        const bool xs = QChar::isSurrogate(x);
        const bool ys = QChar::isSurrogate(y);
        if (xs != ys)
            return ys; // a surrogate stands for a code point above U+FFFF
        return x < y;
    }
    // One text is the beginning of the other, or they are equal; the shorter sorts first, ab
    // before abc.
    return a.size() < b.size();
}

// MARK: Writer

void Writer::newline(int level) {
    if (pretty_) {
        out_ += '\n';
        out_.append(level * 2, ' ');
    }
}

// Puts what is due in front of a value, so it has to run before the value's text. After a key it
// only clears the flag, since key() has already written comma and indentation; at the top level
// nothing is due; in an array it adds the new line, and a comma when an element precedes.
void Writer::beforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (depth_ == 0)
        return;
    if (!empty_)
        out_ += ',';
    empty_ = false;
    newline(depth_);
}

// The container is itself a value of its parent, so beforeValue has to run while depth_ and empty_
// still describe the parent. From then on both describe the new container.
void Writer::open(char bracket) {
    beforeValue();
    out_ += bracket;
    ++depth_;
    empty_ = true;
}

// The depth drops first, so that the closing bracket is indented like the line that opened it. An
// empty container stays on one line as {} or [].
void Writer::close(char bracket) {
    --depth_;
    if (!empty_)
        newline(depth_);
    out_ += bracket;
    // One flag serves all levels without a stack: the parent now holds at least the container just
    // closed, so it cannot be empty.
    empty_ = false;
}

void Writer::beginObject() {
    open('{');
}

// Does the separating work for the whole member, then sets afterKey_ so that the value adds
// nothing in front of itself. Exactly one value has to follow before the next key or the end of
// the object.
void Writer::key(QStringView key) {
    if (!empty_)
        out_ += ',';
    empty_ = false;
    newline(depth_);
    appendString(out_, key);
    out_ += pretty_ ? " : " : ":";
    afterKey_ = true;
}

void Writer::endObject() {
    close('}');
}

void Writer::beginArray() {
    open('[');
}

void Writer::endArray() {
    close(']');
}

void Writer::string(QStringView text) {
    beforeValue();
    appendString(out_, text);
}

void Writer::null() {
    beforeValue();
    out_ += "null";
}

void Writer::boolean(bool value) {
    beforeValue();
    out_ += value ? "true" : "false";
}

void Writer::integer(qint64 value) {
    beforeValue();
    out_ += QByteArray::number(value);
}

// The check comes before beforeValue, so a refused number leaves no comma or indentation behind.
// After key() the key already stands in the output, though, and the caller has to give up the
// whole text.
bool Writer::number(double value) {
    if (!std::isfinite(value))
        return false;
    beforeValue();
    return appendNumber(out_, value);
}

void Writer::stringMap(const QMap<QString, QString>& map) {
    // QMap orders its keys by UTF-16 unit, which differs from the encoders'
    // order only for keys holding surrogates; those are sorted again.
    std::vector<QMap<QString, QString>::const_iterator> members;
    // Iterators are collected rather than copies of the strings; they stay valid because the map
    // is not changed meanwhile.
    members.reserve(static_cast<size_t>(map.size()));
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        members.push_back(it);
    const auto less = [](const auto& x, const auto& y) { return keyLess(x.key(), y.key()); };
    if (!std::is_sorted(members.begin(), members.end(), less))
        std::stable_sort(members.begin(), members.end(), less);
    beginObject();
    for (const auto& it : members) {
        key(it.key());
        string(it.value());
    }
    endObject();
}

std::optional<QJsonValue> parse(const QByteArray& data, QString* error) {
    // QJsonDocument only takes an array or object at the top; wrap the text so
    // scalars parse too.
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson("[" + data + "]", &pe);
    // The added brackets also let through texts that are not one value: an empty text becomes []
    // and 1,2 becomes [1,2]. The size check refuses both.
    if (pe.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1) {
        setError(error, pe.error != QJsonParseError::NoError
                            ? pe.errorString()
                            : QStringLiteral("Not one JSON value."));
        return std::nullopt;
    }
    return doc.array().first();
}

QJsonObject keyedCase(const QString& caseName, const QJsonValue& payload) {
    return QJsonObject{{caseName, QJsonObject{{QStringLiteral("_0"), payload}}}};
}

QJsonObject keyedCaseObject(const QString& caseName, const QJsonObject& members) {
    return QJsonObject{{caseName, members}};
}

// The list of cases has to name each case once, since a name listed twice would be counted twice
// and refused.
std::optional<std::pair<QString, QJsonObject>>
decodeKeyedCase(const QJsonValue& value, const QStringList& cases, QString* error) {
    if (!value.isObject()) {
        setError(error, QStringLiteral("Expected an object for an enumeration case."));
        return std::nullopt;
    }
    const QJsonObject o = value.toObject();
    QString found;
    int count = 0;
    for (const QString& c : cases) {
        if (o.contains(c)) {
            ++count;
            found = c;
        }
    }
    // No known key and several known keys fail alike, with the same text.
    if (count != 1) {
        setError(error, kInvalidKeyCount);
        return std::nullopt;
    }
    const QJsonValue payload = o.value(found);
    if (!payload.isObject()) {
        setError(error, typeMismatch(found, "an object"));
        return std::nullopt;
    }
    return std::make_pair(found, payload.toObject());
}

// A payload that is present but null comes back as a null value, so the caller can tell it from a
// missing one.
std::optional<QJsonValue> unlabelledPayload(const QJsonObject& payload) {
    const auto it = payload.constFind(QStringLiteral("_0"));
    if (it == payload.constEnd())
        return std::nullopt;
    return it.value();
}

// A missing key reads as an undefined value, so the one type check covers absence as well as a
// wrong type; the other require functions rely on the same. An empty string is accepted.
std::optional<QString> requireString(const QJsonObject& o, const QString& key, QString* error) {
    const QJsonValue v = o.value(key);
    if (!v.isString()) {
        setError(error, typeMismatch(key, "a string"));
        return std::nullopt;
    }
    return v.toString();
}

// Integers count as numbers too, but beyond 2^53 they may be rounded here; requireInteger keeps
// them exact.
std::optional<double> requireNumber(const QJsonObject& o, const QString& key, QString* error) {
    const QJsonValue v = o.value(key);
    if (!v.isDouble()) {
        setError(error, typeMismatch(key, "a number"));
        return std::nullopt;
    }
    return v.toDouble();
}

// Asks twice with different fallbacks: 7 gives 7 both times, while 2.5 gives 0 and then 1 and is
// refused.
bool isInteger(const QJsonValue& value) {
    // A whole number representable as qint64, read exactly (integers parsed
    // from text keep all 64 bits; a double must have no fractional part).
    return value.isDouble() && value.toInteger(0) == value.toInteger(1);
}

std::optional<qint64> requireInteger(const QJsonObject& o, const QString& key, QString* error) {
    const QJsonValue v = o.value(key);
    if (!isInteger(v)) {
        setError(error, typeMismatch(key, "an integer"));
        return std::nullopt;
    }
    return v.toInteger();
}

std::optional<bool> requireBool(const QJsonObject& o, const QString& key, QString* error) {
    const QJsonValue v = o.value(key);
    if (!v.isBool()) {
        setError(error, typeMismatch(key, "a boolean"));
        return std::nullopt;
    }
    return v.toBool();
}

std::optional<QJsonArray> requireArray(const QJsonObject& o, const QString& key, QString* error) {
    const QJsonValue v = o.value(key);
    if (!v.isArray()) {
        setError(error, typeMismatch(key, "an array"));
        return std::nullopt;
    }
    return v.toArray();
}

std::optional<QJsonObject> requireObject(const QJsonObject& o, const QString& key, QString* error) {
    const QJsonValue v = o.value(key);
    if (!v.isObject()) {
        setError(error, typeMismatch(key, "an object"));
        return std::nullopt;
    }
    return v.toObject();
}

std::optional<QUuid> requireUuid(const QJsonObject& o, const QString& key, QString* error) {
    const auto text = requireString(o, key, error);
    // The error text is already set by requireString in this case; only a string that is no UUID
    // gets its own below.
    if (!text)
        return std::nullopt;
    const auto id = parseUuid(*text);
    if (!id)
        setError(error, QStringLiteral("Invalid UUID string: %1").arg(*text));
    return id;
}

std::optional<QStringList> requireStringArray(const QJsonObject& o, const QString& key,
                                              QString* error) {
    const auto array = requireArray(o, key, error);
    if (!array)
        return std::nullopt;
    QStringList out;
    out.reserve(array->size());
    for (const QJsonValue& e : *array) {
        // One element of another type, null included, fails the whole list, and the message names
        // the key, not the position. An empty array gives an empty list.
        if (!e.isString()) {
            setError(error, typeMismatch(key, "an array of strings"));
            return std::nullopt;
        }
        out.append(e.toString());
    }
    return out;
}

// The result is nullopt both for an absent value and for a wrong type, so ok tells them apart. It
// is only ever set to false here: the caller has to start it at true, and can then share it among
// several reads and check it once.
std::optional<QString> optionalString(const QJsonObject& o, const QString& key, bool* ok,
                                      QString* error) {
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isString()) {
        *ok = false;
        setError(error, typeMismatch(key, "a string"));
        return std::nullopt;
    }
    return v.toString();
}

} // namespace velmora::Json
