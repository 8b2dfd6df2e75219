#pragma once

#include <QHashFunctions>
#include <QJsonValue>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace velmora {

/// Layout-independent virtual key codes of the keys the app names. Every
/// other place that needs one of these codes uses these names.
namespace KeyCode {
inline constexpr std::uint32_t Return = 36;
inline constexpr std::uint32_t Tab = 48;
inline constexpr std::uint32_t Space = 49;
inline constexpr std::uint32_t Delete = 51;
inline constexpr std::uint32_t Escape = 53;
inline constexpr std::uint32_t KeypadEnter = 76;
inline constexpr std::uint32_t ForwardDelete = 117;
inline constexpr std::uint32_t F4 = 118;
inline constexpr std::uint32_t LaunchpadKey = 131;
inline constexpr std::uint32_t LeftArrow = 123;
inline constexpr std::uint32_t RightArrow = 124;
inline constexpr std::uint32_t DownArrow = 125;
inline constexpr std::uint32_t UpArrow = 126;
} // namespace KeyCode

/// Modifier flags of a key event (the event's flag word).
namespace ModifierFlag {
inline constexpr std::uint64_t Shift = 1u << 17;
inline constexpr std::uint64_t Control = 1u << 18;
inline constexpr std::uint64_t Option = 1u << 19;
inline constexpr std::uint64_t Command = 1u << 20;
} // namespace ModifierFlag

/// One key combination, as registered as a global hot key and stored in the
/// settings record as {"keyCode", "modifiers", "key", "disabled"}.
struct Shortcut {
    /// Modifier mask bits of `modifiers`.
    static constexpr std::uint32_t Command = 0x100;
    static constexpr std::uint32_t Shift = 0x200;
    static constexpr std::uint32_t Option = 0x800;
    static constexpr std::uint32_t Control = 0x1000;

    std::uint32_t keyCode = 0;   ///< virtual key code
    std::uint32_t modifiers = 0; ///< mask of Command, Shift, Option, Control
    QString key;                 ///< display name of the key ("Space", "F4", "A", "↩")
    bool disabled = false;       ///< kept in the settings, never registered, shown empty

    bool operator==(const Shortcut&) const = default;

    /// The shortcut as this desktop writes it: "Ctrl+", "Alt+", "Shift+" and
    /// "Super+" for Control, Option, Shift and Command (in that order), then
    /// the key, a symbol by its name ("Alt+Space", "Ctrl+Return"), the words
    /// in the user's language ("Strg+Leertaste"); empty when disabled.
    QString display() const;

    /// The key equivalent of a menu item for this key: the platform's
    /// character for Space, Return, Tab and F1 to F6, else `key` lower-cased;
    /// empty when disabled. The caller sets the item's modifiers.
    QString menuKey() const;

    /// The shortcut a key-down event records: the event's virtual key code,
    /// its modifier flags (`ModifierFlag`) and its characters ignoring
    /// modifiers. A function key is accepted bare; any other key needs
    /// Command, Option or Control (Shift alone is not enough).
    static std::optional<Shortcut> fromEvent(std::uint32_t keyCode, std::uint64_t modifierFlags,
                                             const QString& characters);

    /// All four members, always.
    QJsonValue toJson() const;

    /// Requires all four members with their types; codes and masks must be
    /// unsigned 32-bit integers.
    static std::optional<Shortcut> fromJson(const QJsonValue& value, QString* error = nullptr);
};

size_t qHash(const Shortcut& shortcut, size_t seed = 0) noexcept;

} // namespace velmora

template <> struct std::hash<velmora::Shortcut> {
    size_t operator()(const velmora::Shortcut& s) const noexcept { return velmora::qHash(s); }
};
