/*
 * Turns key events into stored key combinations, writes them as text for the screen and for menus,
 * and converts them to and from JSON. A recorded key gets its text from functionKeys, specialKeys
 * or the typed characters; display later looks that same text up in keyNames, while menuKey goes
 * by key code first. The symbols in specialKeys and keyNames therefore have to agree. Reading JSON
 * stops at the first member that fails.
 */
#include "core/summon/Shortcut.h"

#include "core/base/Errors.h"
#include "core/base/Json.h"
#include "core/base/Localized.h"

#include <QJsonObject>

#include <limits>
#include <map>

namespace velmora {
namespace {

// The key-name tables, by virtual key code.

const std::map<std::uint32_t, QString>& functionKeys() {
    static const std::map<std::uint32_t, QString> table{
        {122, QStringLiteral("F1")},  {120, QStringLiteral("F2")},  {99, QStringLiteral("F3")},
        {118, QStringLiteral("F4")},  {96, QStringLiteral("F5")},   {97, QStringLiteral("F6")},
        {98, QStringLiteral("F7")},   {100, QStringLiteral("F8")},  {101, QStringLiteral("F9")},
        {109, QStringLiteral("F10")}, {103, QStringLiteral("F11")}, {111, QStringLiteral("F12")},
        {105, QStringLiteral("F13")}, {107, QStringLiteral("F14")}, {113, QStringLiteral("F15")},
        {106, QStringLiteral("F16")}, {64, QStringLiteral("F17")},  {79, QStringLiteral("F18")},
        {80, QStringLiteral("F19")},
    };
    return table;
}

// These texts end up in `key` and so in the saved settings. A symbol changed here but not in
// `keyNames` would be shown bare by `display`.
const std::map<std::uint32_t, QString>& specialKeys() {
    static const std::map<std::uint32_t, QString> table{
        {KeyCode::Space, QStringLiteral("Space")},     {KeyCode::Return, QString(QChar(0x21A9))},
        {KeyCode::Tab, QString(QChar(0x21E5))},        {KeyCode::Delete, QString(QChar(0x232B))},
        {KeyCode::Escape, QString(QChar(0x238B))},     {KeyCode::LeftArrow, QString(QChar(0x2190))},
        {KeyCode::RightArrow, QString(QChar(0x2192))}, {KeyCode::UpArrow, QString(QChar(0x2191))},
        {KeyCode::DownArrow, QString(QChar(0x2193))},
    };
    return table;
}

/// The English names this desktop gives the keys that `specialKeys` stores
/// as symbols, and Space; shown in the user's language.
const std::map<QString, const char*>& keyNames() {
    static const std::map<QString, const char*> table{
        {QStringLiteral("Space"), QT_TRANSLATE_NOOP("Localizable", "Space")},
        {QString(QChar(0x21A9)), QT_TRANSLATE_NOOP("Localizable", "Return")},
        {QString(QChar(0x21E5)), QT_TRANSLATE_NOOP("Localizable", "Tab")},
        {QString(QChar(0x232B)), QT_TRANSLATE_NOOP("Localizable", "Backspace")},
        {QString(QChar(0x238B)), QT_TRANSLATE_NOOP("Localizable", "Escape")},
        {QString(QChar(0x2190)), QT_TRANSLATE_NOOP("Localizable", "Left")},
        {QString(QChar(0x2192)), QT_TRANSLATE_NOOP("Localizable", "Right")},
        {QString(QChar(0x2191)), QT_TRANSLATE_NOOP("Localizable", "Up")},
        {QString(QChar(0x2193)), QT_TRANSLATE_NOOP("Localizable", "Down")},
    };
    return table;
}

const std::map<std::uint32_t, QString>& menuKeys() {
    static const std::map<std::uint32_t, QString> table{
        {KeyCode::Space, QStringLiteral(" ")},
        {KeyCode::Return, QString(QChar(0x000D))},
        {KeyCode::Tab, QString(QChar(0x0009))},
        // The platform's private-use characters for F1 to F6.
        {122, QString(QChar(0xF704))},
        {120, QString(QChar(0xF705))},
        {99, QString(QChar(0xF706))},
        {118, QString(QChar(0xF707))},
        {96, QString(QChar(0xF708))},
        {97, QString(QChar(0xF709))},
    };
    return table;
}

const QString kKeyCode = QStringLiteral("keyCode");
const QString kModifiers = QStringLiteral("modifiers");
const QString kKey = QStringLiteral("key");
const QString kDisabled = QStringLiteral("disabled");

std::optional<std::uint32_t> requireUInt32(const QJsonObject& o, const QString& key,
                                           QString* error) {
    const auto n = Json::requireInteger(o, key, error);
    if (!n)
        return std::nullopt;
    // The range is tested before the cast because the cast wraps: -1 would turn into 4294967295
    // and 4294967296 into 0.
    if (*n < 0 || *n > std::numeric_limits<std::uint32_t>::max()) {
        setError(error, QStringLiteral("Value for key \"%1\" is out of range.").arg(key));
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(*n);
}

} // namespace

QString Shortcut::display() const {
    if (disabled)
        return {};
    // As this desktop writes keys: modifier words joined by "+", the keys
    // stored as symbols by their names ("Alt+Space", "Ctrl+Return"), the
    // words in the user's language ("Strg+Leertaste" in German). The words
    // are the ones Qt's own key names use.
    QString text;
    const QString plus = QStringLiteral("+");
    // The order of these tests fixes the order of the words, whatever the bit values. Modifiers
    // 0x1800 with the key "Space" give "Ctrl+Alt+Space" in English.
    if (modifiers & Control)
        text += Localized::text(QStringLiteral("Ctrl")) + plus;
    if (modifiers & Option)
        text += Localized::text(QStringLiteral("Alt")) + plus;
    if (modifiers & Shift)
        text += Localized::text(QStringLiteral("Shift")) + plus;
    if (modifiers & Command)
        text += Localized::text(QStringLiteral("Super")) + plus;
    // The lookup uses the stored text, not the key code; "A" or "F4" has no entry and is shown as
    // stored.
    const auto named = keyNames().find(key);
    return text +
           (named != keyNames().end() ? Localized::text(QString::fromUtf8(named->second)) : key);
}

QString Shortcut::menuKey() const {
    if (disabled)
        return {};
    const auto it = menuKeys().find(keyCode);
    if (it != menuKeys().end())
        return it->second;
    // A letter recorded as "A" becomes "a"; a symbol without case stays as it is.
    return key.toLower();
}

std::optional<Shortcut> Shortcut::fromEvent(std::uint32_t keyCode, std::uint64_t modifierFlags,
                                            const QString& characters) {
    Shortcut s;
    // The event's flag word and the stored mask use different bits, so each flag is translated on
    // its own: Command is 1 << 20 in the event and 0x100 in the mask. Other event bits are
    // dropped.
    if (modifierFlags & ModifierFlag::Command)
        s.modifiers |= Command;
    if (modifierFlags & ModifierFlag::Option)
        s.modifiers |= Option;
    if (modifierFlags & ModifierFlag::Control)
        s.modifiers |= Control;
    if (modifierFlags & ModifierFlag::Shift)
        s.modifiers |= Shift;
    s.keyCode = keyCode;
    // Function keys come before the modifier test, so F5 is accepted bare or with Shift; modifiers
    // already gathered stay in the result.
    if (const auto f = functionKeys().find(keyCode); f != functionKeys().end()) {
        s.key = f->second;
        return s;
    }
    // Shift alone is 0x200, which shares no bit with this mask, so Shift+A is refused, as is a
    // bare Space or Escape.
    if (!(s.modifiers & (Command | Option | Control)))
        return std::nullopt;
    // The table wins over the event's characters. An event without characters stores "?", so the
    // shortcut still has something to show.
    if (const auto k = specialKeys().find(keyCode); k != specialKeys().end())
        s.key = k->second;
    else
        s.key = characters.isEmpty() ? QStringLiteral("?") : characters.toUpper();
    return s;
}

QJsonValue Shortcut::toJson() const {
    // The numbers go in as double because QJsonValue has no unsigned 32-bit constructor; a double
    // holds each such value exactly.
    return QJsonObject{{kKeyCode, static_cast<double>(keyCode)},
                       {kModifiers, static_cast<double>(modifiers)},
                       {kKey, key},
                       {kDisabled, disabled}};
}

std::optional<Shortcut> Shortcut::fromJson(const QJsonValue& value, QString* error) {
    if (!value.isObject()) {
        setError(error, QStringLiteral("Expected an object for a shortcut."));
        return std::nullopt;
    }
    const QJsonObject o = value.toObject();
    // With several bad members the first in this order ends the reading. Whether `key` fits the
    // code is not tested.
    const auto keyCode = requireUInt32(o, kKeyCode, error);
    if (!keyCode)
        return std::nullopt;
    const auto modifiers = requireUInt32(o, kModifiers, error);
    if (!modifiers)
        return std::nullopt;
    const auto key = Json::requireString(o, kKey, error);
    if (!key)
        return std::nullopt;
    const auto disabled = Json::requireBool(o, kDisabled, error);
    if (!disabled)
        return std::nullopt;
    return Shortcut{*keyCode, *modifiers, *key, *disabled};
}

// Hashes the same four members that the defaulted comparison uses, so equal shortcuts get equal
// hashes, as hash containers require.
size_t qHash(const Shortcut& s, size_t seed) noexcept {
    return qHashMulti(seed, s.keyCode, s.modifiers, s.key, s.disabled);
}

} // namespace velmora
