/*
 * Turns the settings record into a JSON document and back, and keeps that document in the user
 * defaults. The key table is expanded once to write members, once to read them and once to compare
 * two records, with overloads and type tests choosing the conversion for a key's type. Loading
 * runs from the stored bytes through decode and fromJson to take, which overwrites a default only
 * with a value that reads. Saving runs the other way, and checks what is already stored before
 * replacing it.
 */
#include "app/Prefs.h"

#include "core/base/Clock.h"
#include "core/base/FileIO.h"
#include "core/base/Json.h"
#include "core/host/UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <limits>
#include <type_traits>
#include <utility>

namespace velmora {

namespace {

// Tolerant member readers: each gives none when the member is missing, null
// or not of the key's form, and the caller then keeps the default.

std::optional<bool> readBool(const QJsonValue& v) {
    if (v.isBool())
        return v.toBool();
    return std::nullopt;
}

std::optional<int> readInt(const QJsonValue& v) {
    if (!Json::isInteger(v))
        return std::nullopt;
    const double d = v.toDouble();
    // The range is tested on the double because converting an out-of-range double to int is
    // undefined. A stored 3000000000 exceeds 2147483647, so it gives none and the key keeps its
    // default.
    if (d < double(std::numeric_limits<int>::min()) || d > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(d);
}

std::optional<double> readDouble(const QJsonValue& v) {
    if (v.isDouble())
        return v.toDouble();
    return std::nullopt;
}

std::optional<QStringList> readStrings(const QJsonValue& v) {
    if (!v.isArray())
        return std::nullopt;
    QStringList out;
    for (const QJsonValue& element : v.toArray()) {
        // One element that is not a string rejects the whole list, so a partly read list never
        // replaces the default. An empty array does read: a stored [] for protectedApps gives an
        // empty list, not the default entry.
        if (!element.isString())
            return std::nullopt;
        out.append(element.toString());
    }
    return out;
}

std::optional<Shortcut> readShortcut(const QJsonValue& v) {
    return Shortcut::fromJson(v);
}

std::optional<QMap<QString, Shortcut>> readShortcutMap(const QJsonValue& v) {
    if (!v.isObject())
        return std::nullopt;
    QMap<QString, Shortcut> out;
    const QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        // As with lists, one shortcut that does not read drops the whole map, not just its own
        // entry.
        const auto shortcut = Shortcut::fromJson(it.value());
        if (!shortcut)
            return std::nullopt;
        out.insert(it.key(), *shortcut);
    }
    return out;
}

template <typename E> std::optional<E> readCase(const QJsonValue& v) {
    if (!v.isString())
        return std::nullopt;
    return Enumeration::fromRawValue<E>(v.toString());
}

// The outer optional tells whether the member read, the inner one is the field's own value; take
// unwraps only the outer.
std::optional<std::optional<QString>> readOptionalString(const QJsonValue& v) {
    if (!v.isString())
        return std::nullopt;
    return std::optional<QString>(v.toString());
}

/// The reader of a key of type `T`: none when the member is not of its form.
template <typename T> std::optional<T> readKey(const QJsonValue& v) {
    // The type is matched exactly at compile time. A type not named here falls through to
    // readCase, so a new table type that is not an enumeration needs its own branch, and a stored
    // overload for writing.
    if constexpr (std::is_same_v<T, bool>)
        return readBool(v);
    else if constexpr (std::is_same_v<T, int>)
        return readInt(v);
    else if constexpr (std::is_same_v<T, double>)
        return readDouble(v);
    else if constexpr (std::is_same_v<T, QString>)
        return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
    else if constexpr (std::is_same_v<T, QStringList>)
        return readStrings(v);
    else if constexpr (std::is_same_v<T, Shortcut>)
        return readShortcut(v);
    else if constexpr (std::is_same_v<T, Prefs::ShortcutMap>)
        return readShortcutMap(v);
    else if constexpr (std::is_same_v<T, std::optional<QString>>)
        return readOptionalString(v);
    else
        return readCase<T>(v);
}

/// Takes the member `key` into `field` when its reader accepts it.
template <typename T> void take(const QJsonObject& o, const char* key, T& field) {
    const auto it = o.constFind(QLatin1String(key));
    if (it == o.constEnd() || it->isNull())
        return;
    // On a failed read the field is left untouched, which is how the default set by the caller
    // survives.
    if (auto value = readKey<T>(*it))
        field = std::move(*value);
}

QJsonValue stored(bool v) {
    return v;
}
QJsonValue stored(int v) {
    return v;
}
QJsonValue stored(double v) {
    return v;
}
QJsonValue stored(const QString& v) {
    return v;
}
QJsonValue stored(const QStringList& v) {
    return QJsonArray::fromStringList(v);
}
QJsonValue stored(const Shortcut& v) {
    return v.toJson();
}
QJsonValue stored(const Prefs::ShortcutMap& v) {
    QJsonObject shortcuts;
    for (auto it = v.begin(); it != v.end(); ++it)
        shortcuts.insert(it.key(), it.value().toJson());
    return shortcuts;
}
template <typename E> QJsonValue stored(E v) requires std::is_enum_v<E> {
    return Enumeration::rawValue(v);
}

/// Puts the member `key` into `o`.
template <typename T> void put(QJsonObject& o, const char* key, const T& field) {
    o.insert(QLatin1String(key), stored(field));
}
/// An optional key is stored only when set.
void put(QJsonObject& o, const char* key, const std::optional<QString>& field) {
    // Overload resolution prefers this non-template function for an optional string. Leaving the
    // member out when unset reads back as unset, since the default is nullopt.
    if (field)
        o.insert(QLatin1String(key), *field);
}

} // namespace

QJsonObject Prefs::toJson() const {
    QJsonObject o;
// The member name serves as both the JSON key and the field: the rows entry expands to put(o,
// "rows", rows). Renaming a member therefore changes the stored key, and values under the old name
// are no longer read.
#define VELMORA_PREFS_PUT(type, name, init) put(o, #name, name);
    VELMORA_PREFS_KEYS(VELMORA_PREFS_PUT)
#undef VELMORA_PREFS_PUT
    return o;
}

std::optional<Prefs> Prefs::fromJson(const QJsonValue& json) {
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    // Starts with the table's defaults, so an empty object gives a default record rather than
    // none.
    Prefs p;
#define VELMORA_PREFS_TAKE(type, name, init) take(o, #name, p.name);
    VELMORA_PREFS_KEYS(VELMORA_PREFS_TAKE)
#undef VELMORA_PREFS_TAKE
    return p;
}

QList<Prefs::Key> Prefs::Keys::list() const {
    QList<Key> out;
    // Walking the cases, not the order of insertion, fixes the order of the result.
    for (const Key key : Enumeration::allCases<Key>())
        if (contains(key))
            out.append(key);
    return out;
}

Prefs::Keys Prefs::differences(const Prefs& a, const Prefs& b) {
    Keys keys;
#define VELMORA_PREFS_DIFFER(type, name, init)                                                     \
    if (!(a.name == b.name))                                                                       \
        keys.insert(Key::name);
    VELMORA_PREFS_KEYS(VELMORA_PREFS_DIFFER)
#undef VELMORA_PREFS_DIFFER
    return keys;
}

std::optional<QByteArray> Prefs::encode() const {
    return Json::encodeCompact(toJson());
}

std::optional<Prefs> Prefs::decode(const QByteArray& data) {
    const auto json = Json::parse(data);
    if (!json)
        return std::nullopt;
    return fromJson(*json);
}

namespace {

/// The stored document when one is stored and reads; `unreadable` tells a
/// stored value that does not.
std::optional<Prefs> stored(const UserDefaults& defaults, bool* unreadable) {
    *unreadable = false;
    // Looked up before the bytes so that nothing stored, as on a first start, is told apart from a
    // value that does not read; only the latter sets the flag.
    const QVariant value = defaults.value(Prefs::kDefaultsKey);
    if (!value.isValid())
        return std::nullopt;
    const auto data = defaults.data(Prefs::kDefaultsKey);
    // The size is checked before any parsing. A document in which only single members fail still
    // decodes, so it does not count as unreadable.
    auto prefs = data && data->size() <= Prefs::kMaxBytes ? Prefs::decode(*data) : std::nullopt;
    *unreadable = !prefs;
    return prefs;
}

} // namespace

Prefs Prefs::load(const UserDefaults& defaults) {
    bool unreadable = false;
    auto prefs = stored(defaults, &unreadable);
    if (unreadable)
        FileIO::reportStore(QStringLiteral("the settings (\"%1\") do not read; the defaults are "
                                           "used until they are changed.")
                                .arg(kDefaultsKey));
    return prefs.value_or(Prefs());
}

void Prefs::save(const Prefs& prefs, UserDefaults& defaults) {
    const auto data = prefs.encode();
    // Encoding comes first, so a failure returns before the defaults are touched.
    if (!data)
        return;
    bool unreadable = false;
    // Only the flag matters here; the decoded record is dropped.
    stored(defaults, &unreadable);
    if (unreadable) {
        // The user's old settings are kept beside, never replaced unseen.
        const QString aside = QStringLiteral("%1.unreadable-%2")
                                  .arg(kDefaultsKey)
                                  .arg(Clock::current().now().toMSecsSinceEpoch());
        // This copy must precede the final setValue, which overwrites the same key. The raw value
        // is copied, not the decoded bytes, so one that is not a byte array is kept too.
        defaults.setValue(aside, defaults.value(kDefaultsKey));
        FileIO::reportStore(
            QStringLiteral("the unreadable settings were kept as \"%1\".").arg(aside));
    }
    defaults.setValue(kDefaultsKey, *data);
}

} // namespace velmora
