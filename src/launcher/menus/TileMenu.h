#pragma once

#include "core/grid/Board.h"
#include "launcher/menus/MenuEntry.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QUuid>

#include <optional>

namespace velmora {

class AppCatalog;
class AppModel;
class Grid;
class LauncherState;
class Navigation;
class WorkspaceLibrary;

/// The context menu of one tile, on the grid or inside an open folder: the
/// folder menu for a folder; the group menu for an app of a selection of two
/// or more; otherwise the single-app menu, which holds the app's quick
/// actions. Built from the state of the moment it opens; keeps nothing and
/// writes nothing itself. No entry is ever disabled: it is there or not.
namespace TileMenu {

/// What the menu reads and acts on.
struct Services {
    Grid& grid;
    AppCatalog& catalog;
    WorkspaceLibrary& workspaces;
    Navigation& navigation;
};

/// The menu's entries for `tile`; `inFolder` is the folder whose panel shows
/// it, none on the main grid.
QList<MenuEntry> entries(const Services& services, LauncherState& state, const Tile& tile,
                         const std::optional<QUuid>& inFolder);
/// Shows the menu of `tile` at `at`, global coordinates.
void show(const Services& services, LauncherState& state, const Tile& tile,
          const std::optional<QUuid>& inFolder, const QPoint& at);

/// Whether "Uninstall…" is offered for the app: it is installed and the
/// user may remove it (`Leftovers::canUninstall`).
bool offersUninstall(const AppCatalog& catalog, const QString& bundleID);
/// `offersUninstall` of the model's catalog.
bool offersUninstall(const AppModel& model, const QString& bundleID);

/// The rename alert: asks for the app's name on the grid (starting from the
/// name shown now) and renames on "Rename"; an empty name goes back to the
/// app's own. The launcher stays open while the alert is up.
void renameApp(Grid& grid, const AppCatalog& catalog, LauncherState& state,
               const QString& bundleID);

/// Adds the app to the saved workspace `workspace` as it stands when called
/// (nothing when it is gone) and confirms with a toast once saved.
void addToWorkspace(WorkspaceLibrary& workspaces, const QUuid& workspace, const QString& bundleID);

} // namespace TileMenu
} // namespace velmora
