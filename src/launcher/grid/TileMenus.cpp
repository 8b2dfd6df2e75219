#include "launcher/grid/TileMenus.h"

#include "app/AppModel.h"
#include "launcher/LauncherController.h"
#include "launcher/LauncherState.h"
#include "platform/FileOpener.h"
#include "platform/Platform.h"

#include "core/base/Localized.h"
#include <QMenu>

namespace velmora::TileMenus {

namespace {
QString localized(const char* text) {
    return Localized::text(QString::fromUtf8(text));
}
} // namespace

void showTileMenu(AppModel& model, LauncherState& state, const Tile& tile,
                  const std::optional<QUuid>& inFolder, const QPoint& at) {
    QMenu menu;
    menu.addAction(localized("Open"), [&state, tile] { state.activate(tile); });
    if (inFolder && tile.asApp()) {
        const QString app = *tile.asApp();
        menu.addAction(localized("Remove from Folder"), [&model, app] {
            Board copy = model.board();
            copy.moveApp(app, static_cast<int>(copy.tiles.size()));
            if (copy != model.board()) {
                model.setBoard(copy);
                model.saveBoard(localized("Moved out of folder"));
            }
        });
    }
    menu.exec(at);
}

void showBackgroundMenu(AppModel& model, const QPoint& at) {
    QMenu menu;
    menu.addAction(localized("Sort by Name"), [&model] { model.sortAlphabetically(); });
    menu.addAction(localized("Sort by Use"), [&model] { model.sortByUse(); });
    menu.addAction(localized("Sort into Folders by Category"), [&model] { model.autoFolders(); });
    menu.exec(at);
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
        ++requests;
    }
    if (requests > 0)
        LauncherController::shared().hide();
    return requests;
}

} // namespace velmora::TileMenus
