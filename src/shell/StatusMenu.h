#pragma once

#include "core/base/Shared.h"
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class QMenu;
class QSystemTrayIcon;

namespace velmora {

/// The menu-bar item: an icon in the desktop's tray (a StatusNotifierItem
/// where the desktop has one). A plain click opens the mini launcher in a
/// small popup; a right click opens the menu, rebuilt from the model each
/// time it opens. Where the desktop has no tray this is said once on the
/// standard error and the app carries on (the hot key and links still reach
/// the launcher). Main thread only.
class StatusMenu : public QObject {
    Q_OBJECT
public:
    /// One row of the menu.
    struct Entry {
        enum class Kind { item, separator, header };
        Kind kind = Kind::item;
        QString title;
        /// The key hint shown at the right ("Alt+Space", "Ctrl+Q").
        QString keyText;
        /// Symbol name of the row's image; empty for none.
        QString symbol;
        QString toolTip;
        /// What the action acts on: a workspace's UUID text or a habit's id.
        QString represented;
        bool checked = false;
        /// Indentation level (the timed habit row is 1).
        int indent = 0;
        /// The action run when chosen: "openGrid", "openWorkspace",
        /// "closeWorkspace", "saveHabit", "saveHabitTimed", "ask",
        /// "timeMachine", "editWorkspaces", "settings", "quit"; empty for none.
        QString action;

        bool operator==(const Entry&) const = default;
    };

    static StatusMenu& shared();

    /// Makes the item's presence match the `showMenuIcon` setting.
    void install();
    /// True while the item is installed.
    bool installed() const { return item_ != nullptr; }
    /// Shows `text` as a message of the tray icon (a notification balloon).
    /// False when there is no icon or the tray shows no messages.
    bool showMessage(const QString& text);

    /// The menu's rows as the model stands now.
    QList<Entry> entries() const;
    /// Empties `menu` and fills it with `entries()`.
    void fill(QMenu& menu);
    /// Runs the action of a row; a represented workspace or habit that is
    /// gone does nothing.
    void perform(const QString& action, const QString& represented = {});

    /// Closes the mini launcher when it is open, else opens a new one.
    void togglePopover();

private:
    friend class Shared<StatusMenu>;
    StatusMenu();
    void clicked(int reason);

    QSystemTrayIcon* item_ = nullptr;
    QMenu* menu_ = nullptr;
    bool toldNoTray_ = false;
};

} // namespace velmora
