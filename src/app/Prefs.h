#pragma once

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

#include <optional>

namespace velmora {

class UserDefaults;

/// The user's settings: one record of 47 keys, stored as one compact JSON
/// document in the user defaults under "velmora.prefs". Reading is tolerant:
/// every key that is missing or does not read takes its own default, so a
/// document written by another build, or damaged in one place, still gives a
/// usable record.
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

    bool hasSeenWelcome = false;
    bool showInDock = true;
    bool showMenuIcon = true;
    /// Option-Space.
    Shortcut toggleShortcut{KeyCode::Space, Shortcut::Option, QStringLiteral("Space"), false};
    bool f4Key = true;
    bool pinch = false;
    Corner hotCorner = Corner::off;
    Mode mode = Mode::fullScreen;
    bool coverMenuBar = true;
    int rows = 5;
    int columns = 7;
    double iconSize = 88.0;
    bool showLabels = true;
    Style style = Style::glass;
    Backdrop backdrop = Backdrop::blur;
    /// Picture shown behind the grid when `backdrop` is `image`.
    std::optional<QString> backdropImage;
    Scroll scroll = Scroll::paged;
    SmartList smartList = SmartList::suggested;
    bool hints = true;
    bool showWorkspaceBar = true;
    IconStyle iconStyle = IconStyle::standard;
    bool showBadges = true;
    int compactRows = 4;
    int compactColumns = 6;
    double compactIconSize = 64.0;
    bool perDisplayLayouts = false;
    /// Further folders scanned for applications, after the standard ones.
    QStringList extraFolders;
    /// Apps that workspaces never hide or quit and habit learning ignores.
    QStringList protectedApps{QStringLiteral("com.apple.finder")};
    /// Hot key of each workspace, keyed by the workspace's upper-case UUID text.
    QMap<QString, Shortcut> workspaceShortcuts;
    bool readFocusDirectly = false;
    WorkspaceSession::CloseApps closeApps = WorkspaceSession::CloseApps::quit;
    bool lumenperch = false;
    bool iCloudSync = false;
    bool checkUpdates = true;
    bool gameController = true;
    bool askUseModel = true;
    Shortcut askShortcut{0, 0, QString(), true};
    bool learnHabits = true;
    QStringList dismissedHabits;
    bool deskHistory = true;
    Shortcut timeMachineShortcut{0, 0, QString(), true};
    bool moraMotion = true;
    bool shakeToOpen = false;
    ShakeDetector::Sensitivity shakeSensitivity = ShakeDetector::Sensitivity::normal;
    bool voice = false;
    /// Control-Option-K, held to talk.
    Shortcut voiceShortcut{40, Shortcut::Control | Shortcut::Option, QStringLiteral("K"), false};
    bool spotlight = true;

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

    /// The stored form of each case, equal to the case name.
    static QString rawValue(Corner value);
    static QString rawValue(Mode value);
    static QString rawValue(Style value);
    static QString rawValue(Backdrop value);
    static QString rawValue(Scroll value);
    static QString rawValue(SmartList value);
    static QString rawValue(IconStyle value);

    /// The case whose name is exactly `text`, else none.
    template <typename E> static std::optional<E> fromRawValue(const QString& text);
    /// The cases in picker order.
    template <typename E> static QList<E> allCases();

    /// Display titles shown in the settings pickers (localized).
    static QString title(SmartList value);
    static QString title(Corner value);
    static QString title(IconStyle value);
    static QString title(ShakeDetector::Sensitivity value);
    /// The labels the settings window shows for the other pickers (localized).
    static QString label(Mode value);
    static QString label(Style value);
    static QString label(Backdrop value);
    static QString label(Scroll value);
    static QString label(WorkspaceSession::CloseApps value);
};

} // namespace velmora
