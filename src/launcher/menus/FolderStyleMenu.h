#pragma once

#include "core/grid/Board.h"
#include "launcher/menus/MenuEntry.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

class QPoint;

namespace velmora {

class AppModel;
class LauncherState;

/// The "Folder style" menu of the open-folder panel: the folder tile's
/// colour, cover picture and emoji, and breaking the folder up. Each choice
/// is one board edit saved under its own reason; choosing what the folder
/// already has saves nothing.
namespace FolderStyleMenu {

/// The colours offered, in order: a localized name and a "#RRGGBB" code
/// (none for the plain glass look).
const QList<QPair<QString, std::optional<QString>>>& colors();
/// The emojis offered, in order; the first, empty one means the app icons.
const QStringList& emojis();

/// The menu's entries for `folder` as it stands now.
QList<MenuEntry> entries(AppModel& model, LauncherState& state, const Folder& folder);

/// The board's current copy of the folder `id`; a folder of that id and
/// nothing else when it is gone (its edits then change nothing).
Folder current(const AppModel& model, const QUuid& id);

/// Shows the menu for the folder `id` as the board holds it now, at `at`
/// (global coordinates): what the open-folder panel's "Folder style" button
/// calls.
void show(AppModel& model, LauncherState& state, const QUuid& id, const QPoint& at);

} // namespace FolderStyleMenu
} // namespace velmora
