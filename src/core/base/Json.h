#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <utility>

namespace velmora::Json {

/// The text of the one decoding failure every keyed enumeration reports.
inline const QString kInvalidKeyCount =
    QStringLiteral("Invalid number of keys found, expected one.");

/// The shared encoder: pretty-printed (two-space indent, `"key" : value`),
/// object keys in sorted order, nothing else changed. Fails (nullopt) on a
/// number that is not finite, so no file ever holds NaN or infinity.
std::optional<QByteArray> encodePretty(const QJsonValue& value);

/// The default encoder of the files that do not use the shared one: compact,
/// no spaces. Fails on a number that is not finite.
std::optional<QByteArray> encodeCompact(const QJsonValue& value);

/// The encoders' output written value by value, for a type whose large store
/// file is written straight from its fields rather than through a QJsonValue
/// first: the same bytes `encodePretty` (or `encodeCompact`) gives for the
/// same value, provided each object's keys are written in the order the
/// encoders sort them (code-point order, see `keyLess`). `encodePretty` and
/// `encodeCompact` write through it.
class Writer {
public:
    explicit Writer(bool pretty = true) : pretty_(pretty) {}

    void reserve(qsizetype bytes) { out_.reserve(bytes); }

    void beginObject();
    /// The next member's key; its value follows.
    void key(QStringView key);
    void endObject();
    void beginArray();
    void endArray();

    void string(QStringView text);
    void null();
    void boolean(bool value);
    void integer(qint64 value);
    /// False (and nothing written) for a number that is not finite.
    [[nodiscard]] bool number(double value);

    /// An object of strings, its keys in the encoders' order.
    void stringMap(const QMap<QString, QString>& map);

    /// The bytes written so far.
    QByteArray take() { return std::move(out_); }

private:
    void beforeValue();
    void newline(int level);
    void open(char bracket);
    void close(char bracket);

    QByteArray out_;
    bool pretty_;
    int depth_ = 0;
    // Whether the open array or object has no element yet, and whether the
    // next value is a member's (its key is written).
    bool empty_ = false;
    bool afterKey_ = false;
};

/// The order of object keys in the encoders' output: by code point (UTF-16
/// order differs only where a surrogate meets a unit in U+E000...U+FFFF).
bool keyLess(QStringView a, QStringView b);

/// Parses a whole JSON text. Any syntax error gives nullopt and, when `error`
/// is given, a description.
std::optional<QJsonValue> parse(const QByteArray& data, QString* error = nullptr);

/// Keyed form of an enumeration case whose payload has no label:
/// `{"<caseName>":{"_0":payload}}`.
QJsonObject keyedCase(const QString& caseName, const QJsonValue& payload);

/// Keyed form of a case with labelled payload members (or none):
/// `{"<caseName>":{...members}}`.
QJsonObject keyedCaseObject(const QString& caseName, const QJsonObject& members = {});

/// Reads a keyed enumeration: the object must hold exactly one key that names
/// one of `cases` (other keys are not counted) and that key must hold an
/// object. Gives the case name and its payload object.
std::optional<std::pair<QString, QJsonObject>>
decodeKeyedCase(const QJsonValue& value, const QStringList& cases, QString* error = nullptr);

/// The unlabelled payload `_0` of a decoded case, or nullopt when missing.
std::optional<QJsonValue> unlabelledPayload(const QJsonObject& payload);

// Strict field readers for decoders: a missing key or a value of another type
// fails; the `optional*` variants accept a missing key or null as absent and
// fail (set `ok` false) only on a present value of the wrong type.
std::optional<QString> requireString(const QJsonObject& o, const QString& key, QString* error);
std::optional<double> requireNumber(const QJsonObject& o, const QString& key, QString* error);
std::optional<qint64> requireInteger(const QJsonObject& o, const QString& key, QString* error);
std::optional<bool> requireBool(const QJsonObject& o, const QString& key, QString* error);
std::optional<QJsonArray> requireArray(const QJsonObject& o, const QString& key, QString* error);
std::optional<QJsonObject> requireObject(const QJsonObject& o, const QString& key, QString* error);
std::optional<QStringList> requireStringArray(const QJsonObject& o, const QString& key,
                                              QString* error);
/// A string in the 36-character UUID form (`parseUuid`); any other string
/// fails with "Invalid UUID string: <text>".
std::optional<QUuid> requireUuid(const QJsonObject& o, const QString& key, QString* error);
std::optional<QString> optionalString(const QJsonObject& o, const QString& key, bool* ok,
                                      QString* error);

/// Decodes every element of `array` with `T::fromJson(element, error)`;
/// nothing when any element fails (one bad element fails the whole list).
template <typename T, typename List = QList<T>>
std::optional<List> decodeList(const QJsonArray& array, QString* error) {
    List out;
    out.reserve(array.size());
    for (const QJsonValue& element : array) {
        auto item = T::fromJson(element, error);
        if (!item)
            return std::nullopt;
        out.push_back(std::move(*item));
    }
    return out;
}

/// True when `value` is a number with no fractional part that fits in 64 bits.
bool isInteger(const QJsonValue& value);

} // namespace velmora::Json
