#pragma once

#include "launcher/menus/MenuEntry.h"

#include <QList>
#include <QPoint>

namespace velmora {

class Grid;
class LauncherState;
class Navigation;

/// The context menu of the launcher's background: sorting, the saved
/// layouts, the open windows, Ask, and the app's other windows. Built afresh
/// each time it opens (so a layout saved through it is listed next time).
namespace BackgroundMenu {

QList<MenuEntry> entries(Grid& grid, Navigation& navigation, LauncherState& state);
/// Shows the menu at `at`, global coordinates.
void show(Grid& grid, Navigation& navigation, LauncherState& state, const QPoint& at);

/// The "Save this layout" alert: saves the board under the typed name
/// ("Save"), or nothing. The launcher stays open while it is up.
void saveLayout(Grid& grid, LauncherState& state);

} // namespace BackgroundMenu
} // namespace velmora
