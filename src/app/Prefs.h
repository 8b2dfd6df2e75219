#pragma once

#include "core/base/Enumeration.h"
#include "core/summon/ShakeDetector.h"
#include "core/summon/Shortcut.h"
#include "core/workspaces/WorkspaceSession.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <bitset>
#include <cstddef>
#include <initializer_list>
#include <optional>

namespace velmora {

class UserDefaults;

/// Every key of the settings in the stored document's order, as
/// `KEY(type, name, default)`: the name is the member's and the stored one.
/// It is the one list of the keys: `Prefs` declares its members, its
/// enumeration of keys (`Prefs::Key`) and their comparison
/// (`Prefs::differences`) from it, and `toJson`/`fromJson` read and write
/// each from it. A new setting is one line here.
#define VELMORA_PREFS_KEYS(KEY)                                                                    \
    KEY(bool, hasSeenWelcome, false)                                                               \
    KEY(bool, showInDock, true)                                                                    \
    KEY(bool, showMenuIcon, true)                                                                  \
    /* Option-Space. */                                                                            \
    KEY(Shortcut, toggleShortcut,                                                                  \
        (Shortcut{KeyCode::Space, Shortcut::Option, QStringLiteral("Space"), false}))              \
    KEY(bool, f4Key, true)                                                                         \
    KEY(bool, pinch, false)                                                                        \
    KEY(Corner, hotCorner, Corner::off)                                                            \
    KEY(Mode, mode, Mode::fullScreen)                                                              \
    KEY(bool, coverMenuBar, true)                                                                  \
    KEY(int, rows, 5)                                                                              \
    KEY(int, columns, 7)                                                                           \
    KEY(double, iconSize, 88.0)                                                                    \
    KEY(bool, showLabels, true)                                                                    \
    KEY(Style, style, Style::glass)                                                                \
    KEY(Backdrop, backdrop, Backdrop::blur)                                                        \
    /* Picture shown behind the grid when `backdrop` is `image`; stored only when set. */          \
    KEY(std::optional<QString>, backdropImage, std::nullopt)                                       \
    KEY(Scroll, scroll, Scroll::paged)                                                             \
    KEY(SmartList, smartList, SmartList::suggested)                                                \
    KEY(bool, hints, true)                                                                         \
    KEY(bool, showWorkspaceBar, true)                                                              \
    KEY(IconStyle, iconStyle, IconStyle::standard)                                                 \
    KEY(bool, showBadges, true)                                                                    \
    KEY(int, compactRows, 4)                                                                       \
    KEY(int, compactColumns, 6)                                                                    \
    KEY(double, compactIconSize, 64.0)                                                             \
    KEY(bool, perDisplayLayouts, false)                                                            \
    /* Further folders scanned for applications, after the standard ones. */                       \
    KEY(QStringList, extraFolders, QStringList())                                                  \
    /* Apps that workspaces never hide or quit and habit learning ignores. */                      \
    KEY(QStringList, protectedApps, QStringList{QStringLiteral("com.apple.finder")})               \
    /* Hot key of each workspace, keyed by the workspace's upper-case UUID text. */                \
    KEY(ShortcutMap, workspaceShortcuts, ShortcutMap())                                            \
    KEY(bool, readFocusDirectly, false)                                                            \
    KEY(WorkspaceSession::CloseApps, closeApps, WorkspaceSession::CloseApps::quit)                 \
    KEY(bool, lumenperch, false)                                                                   \
    KEY(bool, iCloudSync, false)                                                                   \
    KEY(bool, checkUpdates, true)                                                                  \
    KEY(bool, gameController, true)                                                                \
    KEY(bool, askUseModel, true)                                                                   \
    /* Address of the local model server Ask plans with (this computer only). */                   \
    KEY(QString, askModelURL, QStringLiteral("http://127.0.0.1:11434/v1"))                         \
    /* The model Ask asks; empty: the first the server lists. */                                   \
    KEY(QString, askModelName, QString())                                                          \
    KEY(Shortcut, askShortcut, (Shortcut{0, 0, QString(), true}))                                  \
    KEY(bool, learnHabits, true)                                                                   \
    KEY(QStringList, dismissedHabits, QStringList())                                               \
    KEY(bool, deskHistory, true)                                                                   \
    KEY(Shortcut, timeMachineShortcut, (Shortcut{0, 0, QString(), true}))                          \
    KEY(bool, moraMotion, true)                                                                    \
    KEY(bool, shakeToOpen, false)                                                                  \
    KEY(ShakeDetector::Sensitivity, shakeSensitivity, ShakeDetector::Sensitivity::normal)          \
    KEY(bool, voice, false)                                                                        \
    /* Control-Option-K, held to talk. */                                                          \
    KEY(Shortcut, voiceShortcut,                                                                   \
        (Shortcut{40, Shortcut::Control | Shortcut::Option, QStringLiteral("K"), false}))          \
    KEY(bool, spotlight, true)

/// The user's settings: one record of 49 keys, stored as one compact JSON
/// document in the user defaults under "velmora.prefs". Reading is tolerant:
/// every key that is missing or does not read takes its own default, so a
/// document written by another build, or damaged in one place, still gives a
/// usable record.
///
/// The stored names and picker titles of its enumerations (and of
/// `ShakeDetector::Sensitivity` and `WorkspaceSession::CloseApps`) come from
/// `Enumeration`, with the tables below.
struct Prefs {
    enum class Corner { off, topLeft, topRight, bottomLeft, bottomRight };
    enum class Mode { fullScreen, compact };
    enum class Style { glass, classic };
    enum class Backdrop { blur, dim, image };
    enum class Scroll { paged, vertical };
    enum class SmartList { off, suggested, recent, mostUsed, newest };
    enum class IconStyle { standard, dark, tinted, clear };

    /// The user-defaults key of the document.
    static inline const QString kDefaultsKey = QStringLiteral("velmora.prefs");

    /// One case per key of the table, in its order.
    enum class Key {
#define VELMORA_PREFS_CASE(type, name, init) name,
        VELMORA_PREFS_KEYS(VELMORA_PREFS_CASE)
#undef VELMORA_PREFS_CASE
    };
    static constexpr std::size_t kKeyCount = 0
#define VELMORA_PREFS_COUNT(type, name, init) +1
        VELMORA_PREFS_KEYS(VELMORA_PREFS_COUNT)
#undef VELMORA_PREFS_COUNT
        ;

    /// A set of keys: those a change touched, or those a consumer follows.
    class Keys {
    public:
        Keys() = default;
        Keys(std::initializer_list<Key> keys) {
            for (const Key key : keys)
                insert(key);
        }
        void insert(Key key) { bits_.set(std::size_t(key)); }
        bool contains(Key key) const { return bits_.test(std::size_t(key)); }
        /// True when the two sets share a key.
        bool intersects(const Keys& other) const { return (bits_ & other.bits_).any(); }
        bool empty() const { return bits_.none(); }
        std::size_t size() const { return bits_.count(); }
        /// The keys in the table's order.
        QList<Key> list() const;
        bool operator==(const Keys&) const = default;

    private:
        std::bitset<kKeyCount> bits_;
    };

    /// The keys whose values differ between `a` and `b`, each compared as
    /// `operator==` compares it.
    static Keys differences(const Prefs& a, const Prefs& b);

    /// Hot keys by name.
    using ShortcutMap = QMap<QString, Shortcut>;

#define VELMORA_PREFS_MEMBER(type, name, init) type name = init;
    VELMORA_PREFS_KEYS(VELMORA_PREFS_MEMBER)
#undef VELMORA_PREFS_MEMBER

    /// All keys equal; the sizes numerically, the map by content.
    bool operator==(const Prefs&) const = default;

    /// Largest stored document read: the settings take a few KiB even with
    /// many extra folders and shortcuts.
    static constexpr qsizetype kMaxBytes = 1024 * 1024;

    /// The stored settings, or the defaults when there are none or the
    /// document cannot be read as a whole (larger than `kMaxBytes`, not a
    /// document, not JSON); that is reported on the standard error. Never
    /// writes.
    static Prefs load(const UserDefaults& defaults);
    /// Stores the document under "velmora.prefs"; when it cannot be encoded
    /// the stored value stays as it was. A stored value that `load` could not
    /// read is first kept under "velmora.prefs.unreadable-<milliseconds>".
    static void save(const Prefs& prefs, UserDefaults& defaults);

    /// Every key under its own name; `backdropImage` only when set.
    QJsonObject toJson() const;
    /// Key by key from the defaults: a member that is missing, null or of the
    /// wrong form leaves its key at the default and touches no other key.
    /// Fails only when `json` is not an object.
    static std::optional<Prefs> fromJson(const QJsonValue& json);
    /// The compact document; none when it cannot be encoded.
    std::optional<QByteArray> encode() const;
    /// Decodes a document; none when it is not JSON or not an object.
    static std::optional<Prefs> decode(const QByteArray& data);
};

/// The keys under their stored names.
template <> struct EnumCases<Prefs::Key> {
    static constexpr std::array<EnumCase<Prefs::Key>, Prefs::kKeyCount> cases{{
#define VELMORA_PREFS_KEY_CASE(type, name, init) {Prefs::Key::name, #name},
        VELMORA_PREFS_KEYS(VELMORA_PREFS_KEY_CASE)
#undef VELMORA_PREFS_KEY_CASE
    }};
};

template <> struct EnumCases<Prefs::Corner> {
    static constexpr std::array<EnumCase<Prefs::Corner>, 5> cases{{
        {Prefs::Corner::off, "off", "Off"},
        {Prefs::Corner::topLeft, "topLeft", "Top left"},
        {Prefs::Corner::topRight, "topRight", "Top right"},
        {Prefs::Corner::bottomLeft, "bottomLeft", "Bottom left"},
        {Prefs::Corner::bottomRight, "bottomRight", "Bottom right"},
    }};
};

template <> struct EnumCases<Prefs::Mode> {
    static constexpr std::array<EnumCase<Prefs::Mode>, 2> cases{{
        {Prefs::Mode::fullScreen, "fullScreen", "Full screen"},
        {Prefs::Mode::compact, "compact", "Compact window"},
    }};
};

template <> struct EnumCases<Prefs::Style> {
    static constexpr std::array<EnumCase<Prefs::Style>, 2> cases{{
        {Prefs::Style::glass, "glass", "Liquid Glass"},
        {Prefs::Style::classic, "classic", "Classic"},
    }};
};

template <> struct EnumCases<Prefs::Backdrop> {
    static constexpr std::array<EnumCase<Prefs::Backdrop>, 3> cases{{
        {Prefs::Backdrop::blur, "blur", "Blurred desktop"},
        {Prefs::Backdrop::dim, "dim", "Dark"},
        {Prefs::Backdrop::image, "image", "Picture"},
    }};
};

template <> struct EnumCases<Prefs::Scroll> {
    static constexpr std::array<EnumCase<Prefs::Scroll>, 2> cases{{
        {Prefs::Scroll::paged, "paged", "Swipe between pages"},
        {Prefs::Scroll::vertical, "vertical", "One scrolling list"},
    }};
};

template <> struct EnumCases<Prefs::SmartList> {
    static constexpr std::array<EnumCase<Prefs::SmartList>, 5> cases{{
        {Prefs::SmartList::off, "off", "Off"},
        {Prefs::SmartList::suggested, "suggested", "Suggested for now"},
        {Prefs::SmartList::recent, "recent", "Recently opened"},
        {Prefs::SmartList::mostUsed, "mostUsed", "Most used"},
        {Prefs::SmartList::newest, "newest", "Newest apps"},
    }};
};

template <> struct EnumCases<Prefs::IconStyle> {
    // "Clear" (see-through icons) has a translation key of its own, apart
    // from other uses of the word.
    static constexpr std::array<EnumCase<Prefs::IconStyle>, 4> cases{{
        {Prefs::IconStyle::standard, "standard", "Standard"},
        {Prefs::IconStyle::dark, "dark", "Dark"},
        {Prefs::IconStyle::tinted, "tinted", "Tinted"},
        {Prefs::IconStyle::clear, "clear", "Clear", "IconStyle.clear"},
    }};
};

} // namespace velmora
