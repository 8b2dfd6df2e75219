#pragma once

#include "core/grid/Board.h"

#include <QList>
#include <QPoint>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace velmora {

class AppModel;
class LauncherState;

/// The context menus of the grid and the opening of dropped files.
namespace TileMenus {

/// Shows the tile's context menu (`TileMenu`) at `at`, global coordinates.
void showTileMenu(AppModel& model, LauncherState& state, const Tile& tile,
                  const std::optional<QUuid>& inFolder, const QPoint& at);
/// Shows the background's context menu (`BackgroundMenu`) at `at`.
void showBackgroundMenu(AppModel& model, LauncherState& state, const QPoint& at);

/// Opens each file with the installed app, one request per file, then hides
/// the launcher. An app that is not installed opens nothing and the
/// launcher stays. Gives the number of requests made.
int openFiles(AppModel& model, const QList<QUrl>& files, const QString& bundleID);

} // namespace TileMenus
} // namespace velmora
