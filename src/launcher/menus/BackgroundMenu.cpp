/*
 * Describes the background menu as a list of entries and hands it to `MenuEntries` to be shown.
 * Each entry carries a closure that calls the grid, the navigation or the launcher state. Since
 * `MenuEntries::exec` runs the chosen closure only after the menu has closed, the closures hold
 * guarded pointers and do nothing if their target is gone by then.
 */
#include "launcher/menus/BackgroundMenu.h"

#include "app/Grid.h"
#include "app/Navigation.h"
#include "core/base/Localized.h"
#include "core/grid/SavedLayouts.h"
#include "core/host/VelmoraPaths.h"
#include "launcher/LauncherState.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"

#include <QDir>
#include <QPointer>

namespace velmora::BackgroundMenu {

QList<MenuEntry> entries(Grid& grid, Navigation& navigation, LauncherState& state) {
    QPointer<Grid> g(&grid);
    QPointer<Navigation> n(&navigation);
    QPointer<LauncherState> s(&state);
    // Turns a parameterless `Grid` method into a guarded action, so that the sorting entries below
    // can name just the method.
    const auto onGrid = [g](void (Grid::*operation)()) {
        return [g, operation] {
            if (g)
                (g.data()->*operation)();
        };
    };

    QList<MenuEntry> layouts;
    const SavedLayouts saved(
        QDir(VelmoraPaths::support()).filePath(QStringLiteral("SavedLayouts")));
    // The closure takes its own copy of the name, as `saved` lasts only for this call. The name is
    // passed as the identifier too.
    for (const QString& name : saved.names())
        layouts.append(MenuEntry::item(
            name,
            [g, name] {
                if (g)
                    g->loadSavedLayout(name);
            },
            name));
    layouts.append(MenuEntry::separator());
    // Needs both objects: the grid to save and the state to hold the launcher open during the
    // alert.
    layouts.append(MenuEntry::item(localized("Save This Layout…"), [g, s] {
        if (g && s)
            saveLayout(*g, *s);
    }));

    return {
        MenuEntry::submenu(
            localized("Sort"),
            {
                MenuEntry::item(localized("Alphabetically"), onGrid(&Grid::sortAlphabetically)),
                MenuEntry::item(localized("By Use"), onGrid(&Grid::sortByUse)),
                MenuEntry::item(localized("Into Folders by Category"), onGrid(&Grid::autoFolders)),
            }),
        MenuEntry::submenu(localized("Layouts"), layouts),
        MenuEntry::item(localized("Show Open Windows"),
                        [s] {
                            if (s)
                                s->setShowWindows(true);
                        }),
        MenuEntry::item(localized("Ask velmora…"),
                        [s] {
                            // Ask opens no window of its own here: it puts this prefix into the
                            // launcher's query.
                            if (s)
                                s->setQuery(QStringLiteral("? "));
                        }),
        MenuEntry::item(localized("Time Machine…"),
                        [n] {
                            if (n)
                                n->openTimeMachine();
                        }),
        MenuEntry::item(localized("Layout History…"),
                        [n] {
                            // The history has no separate window; this opens the settings on their
                            // backup tab.
                            if (n)
                                n->openSettings(SettingsTab::backup);
                        }),
        MenuEntry::item(localized("Workspaces…"),
                        [n] {
                            // No workspace is named here, whereas a workspace chip's menu passes
                            // the id of the one to edit.
                            if (n)
                                n->openWorkspaces(std::nullopt);
                        }),
        MenuEntry::separator(),
        MenuEntry::item(localized("Settings…"),
                        [n] {
                            if (n)
                                n->openSettings(std::nullopt);
                        }),
    };
}

void saveLayout(Grid& grid, LauncherState& state) {
    Dialogs::TextAlert alert;
    alert.message = localized("Save this layout");
    alert.informative = localized("Saved layouts are in the Layouts menu (right-click the "
                                  "background) and velmora://layout/<name>.");
    alert.placeholder = localized("Name, e.g. Work");
    alert.confirmButton = localized("Save");
    alert.cancelButton = localized("Cancel");
    alert.fieldWidth = 240;
    // The grid trims the name and ignores a blank one.
    if (const std::optional<QString> answer = MenuEntries::askText(state, alert))
        grid.saveLayout(*answer);
}

// Returns before the chosen action has run, so a caller must not count on its effect yet.
void show(Grid& grid, Navigation& navigation, LauncherState& state, const QPoint& at) {
    MenuEntries::exec(entries(grid, navigation, state), at);
}

} // namespace velmora::BackgroundMenu
