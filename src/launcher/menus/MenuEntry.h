#pragma once

#include "platform/Dialogs.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QMenu;
class QPoint;

namespace velmora {

class LauncherState;

/// One row of a context menu as data: what it shows and what it does. The
/// grid's menus build lists of these each time they open; `MenuEntries`
/// shows such a list as a `QMenu`, and tests read the list and call the
/// actions without running a menu.
///
/// An entry that is not shown is simply not in the list.
struct MenuEntry {
    enum class Kind {
        /// A button that runs `action`.
        item,
        /// A submenu holding `children`.
        submenu,
        /// A line between groups.
        separator,
        /// A titled group header; the entries up to the next header or
        /// separator belong to it.
        header,
    };

    Kind kind = Kind::item;
    /// The text shown, exactly as it should read: "&" is shown as "&" (the
    /// adapter escapes it, so names from outside data never turn a letter
    /// into a shortcut).
    QString text;
    /// What the entry stands for where its text may repeat or be localized:
    /// a workspace's UUID text, a file path, a window's position, a colour
    /// name, an emoji. Empty when the text says it.
    QString identifier;
    /// Plain text shown when the pointer rests on the entry; empty for none.
    QString toolTip;
    bool checkable = false;
    bool checked = false;
    bool enabled = true;
    /// Run on the main thread when the entry is chosen.
    std::function<void()> action;
    /// The entries of a submenu.
    QList<MenuEntry> children;

    static MenuEntry item(QString text, std::function<void()> action, QString identifier = {});
    static MenuEntry submenu(QString text, QList<MenuEntry> children);
    static MenuEntry separator();
    static MenuEntry header(QString text);
};

/// Showing and reading lists of `MenuEntry`.
namespace MenuEntries {

/// `text` for a menu, with "&" doubled so that it shows as written.
QString escaped(const QString& text);
/// `text` as a tooltip that Qt never takes for rich text.
QString plainToolTip(const QString& text);

/// Empties `menu` and fills it with `entries`; a submenu becomes a child
/// menu owned by `menu`. Tooltips are shown.
void fill(QMenu& menu, const QList<MenuEntry>& entries);
/// Runs `entries` as a pop-up menu at `globalPos` (global coordinates);
/// once it has closed, the chosen action runs on the next turn of the
/// event loop.
void exec(const QList<MenuEntry>& entries, const QPoint& globalPos);

/// The rows as short text, for tests and logs: an item is its text, a
/// submenu "Text >" followed by its children indented by two spaces, a
/// separator "---", a header "[Text]". Checked items end in " ✓",
/// disabled ones in " (off)".
QStringList outline(const QList<MenuEntry>& entries);
/// The entry reached by following `path` through submenus by text (or
/// identifier); null when there is none.
const MenuEntry* find(const QList<MenuEntry>& entries, const QStringList& path);
/// Runs the action of the entry at `path`; false when there is none or it
/// has no action.
bool trigger(const QList<MenuEntry>& entries, const QStringList& path);

/// Asks `alert` (a text field) for a menu's action, with the launcher kept
/// open while the alert has the focus; none when cancelled or when there is
/// no one to ask.
std::optional<QString> askText(LauncherState& state, const Dialogs::TextAlert& alert);

} // namespace MenuEntries
} // namespace velmora
