/*
 * Builds a menu's entries from the model and state at the moment it is asked for and hands them to
 * `MenuEntries::exec`, and passes dropped files to the platform's opener.
 */
#include "launcher/grid/TileMenus.h"

#include "app/AppModel.h"
#include "launcher/LauncherController.h"
#include "launcher/LauncherState.h"
#include "launcher/menus/BackgroundMenu.h"
#include "launcher/menus/MenuEntry.h"
#include "launcher/menus/TileMenu.h"
#include "platform/FileOpener.h"
#include "platform/Platform.h"

namespace velmora::TileMenus {

void showTileMenu(AppModel& model, LauncherState& state, const Tile& tile,
                  const std::optional<QUuid>& inFolder, const QPoint& at) {
    MenuEntries::exec(TileMenu::entries(model, state, tile, inFolder), at);
}

void showBackgroundMenu(AppModel& model, LauncherState& state, const QPoint& at) {
    MenuEntries::exec(BackgroundMenu::entries(model, state), at);
}

int openFiles(AppModel& model, const QList<QUrl>& files, const QString& bundleID) {
    const auto app = model.apps().constFind(bundleID);
    if (app == model.apps().constEnd())
        return 0;
    const auto opener = Platform::find<FileOpener>();
    int requests = 0;
    for (const QUrl& file : files) {
        if (opener)
            (void)opener->open(file, app->url); // a refusal is not reported
        // Counts the attempt, not its outcome: three files give 3 even when no opener was found or
        // it refused them all.
        ++requests;
    }
    // An empty list leaves the count at 0, so the launcher stays as it does for an unknown app.
    if (requests > 0)
        LauncherController::shared().hide();
    return requests;
}

} // namespace velmora::TileMenus
