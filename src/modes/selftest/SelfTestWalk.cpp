#include "modes/selftest/SelfTestWalk.h"

#include "app/AppModel.h"
#include "app/SettingsTab.h"
#include "core/base/FileIO.h"
#include "core/grid/Board.h"
#include "core/host/VelmoraPaths.h"
#include "core/search/EmojiSearch.h"
#include "launcher/LauncherController.h"
#include "launcher/LauncherState.h"
#include "launcher/MiniLauncherView.h"
#include "launcher/panel/LauncherPanel.h"
#include "launcher/search/FileSearch.h"
#include "modes/selftest/SelfTestApps.h"
#include "modes/selftest/SelfTestRun.h"
#include "modes/snapshots/Snapshots.h"
#include "platform/Platform.h"
#include "platform/ScreenUtil.h"
#include "platform/local/LocalUserDefaults.h"
#include "system/Updater.h"
#include "ui/Appearance.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QPixmap>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace velmora::SelfTestWalk {
namespace {

/// How long the model's start may take to scan the apps: generous, for a
/// loaded machine and a sanitizer build.
constexpr int kStartDeadlineMs = 60000;

/// The support folder `prepareUiRun` made.
QString& preparedFolder() {
    static QString folder;
    return folder;
}

/// The launcher's panel: the first window of the launcher's class, searched
/// afresh each time.
QWidget* launcherWindow() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<LauncherPanel*>(window))
            return window;
    return nullptr;
}

/// The window an app window's picture is of: the active window, else the
/// last visible window that is not the launcher.
QWidget* appWindow() {
    if (QWidget* active = QApplication::activeWindow())
        return active;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it)
        if ((*it)->isVisible() && !qobject_cast<LauncherPanel*>(*it))
            return *it;
    return nullptr;
}

int visibleWindows() {
    int count = 0;
    for (const QWidget* window : QApplication::topLevelWidgets())
        count += window->isWindow() && window->isVisible() ? 1 : 0;
    return count;
}

bool firstIs(const std::vector<Tile>& items, const QString& bundleID) {
    return !items.empty() && items.front().asApp() && *items.front().asApp() == bundleID;
}

/// The mini launcher in a plain titled window, as a user would see it
/// outside its popover: 300 by 420 points at (200, 200) from the bottom left
/// of the screen.
std::unique_ptr<QWidget> makeMiniWindow() {
    auto window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::CustomizeWindowHint |
                                                         Qt::WindowTitleHint);
    QPalette palette = window->palette();
    Appearance::useAccent(palette);
    window->setPalette(palette);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new MiniLauncherView([] {}, window.get()));
    window->setGeometry(ScreenUtil::toQuartz(QRectF(200, 200, 300, 420)).toRect());
    return window;
}

} // namespace

QStringList shotNames(bool withFolder) {
    QStringList names{QStringLiteral("01-launcher"), QStringLiteral("02-search")};
    for (const SearchShot& row : kSearchShots)
        names << QString::fromUtf8(row.shot);
    names << QStringLiteral("02f-windows");
    if (withFolder)
        names << QStringLiteral("03-folder");
    names << QStringLiteral("04-welcome") << QStringLiteral("06-settings")
          << QStringLiteral("07-mini-launcher");
    return names;
}

std::optional<QString> shotsFolder() {
    if (!qEnvironmentVariableIsSet(kShotsVariable))
        return std::nullopt;
    const QString path = qEnvironmentVariable(kShotsVariable);
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

void snap(QWidget* window, const QString& name, const std::optional<QString>& folder) {
    if (!folder || !window)
        return;
    const QPixmap picture = window->grab();
    if (picture.isNull())
        return;
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG") || png.isEmpty())
        return;
    (void)FileIO::writeAtomically(QDir(*folder).filePath(name + QStringLiteral(".png")), png);
}

void walk(SelfTestRun& run, const Wait& wait) {
    // 1. The model's only start in the self test. Its scan runs on a worker;
    // the rest of the start follows when it arrives.
    AppModel& model = AppModel::shared();
    model.start();
    SelfTestRun::waitUntil([&model] { return !model.scanning(); }, kStartDeadlineMs);
    const std::optional<QString> folder = shotsFolder();
    if (folder)
        QDir().mkpath(*folder); // a folder that cannot be made leaves the pictures out

    LauncherController& launcher = LauncherController::shared();
    LauncherState& state = launcher.state();
    FileSearch& files = FileSearch::shared();

    // 2. Open, as the hot key does: through the model, which takes the
    // board of the screen first.
    model.showLauncher();
    wait(900);
    run.check(QStringLiteral("launcher shows"), launcher.isShown());
    snap(launcherWindow(), QStringLiteral("01-launcher"), folder);

    // 3. A name search: the first three letters of the browser's name.
    const SelfTestApps::Browser browser = SelfTestApps::browser(model.apps());
    state.setQuery(browser.name.left(3).toLower());
    wait(400);
    run.check(QStringLiteral("launcher search"), firstIs(state.currentItems(), browser.bundleID));
    snap(launcherWindow(), QStringLiteral("02-search"), folder);

    // 4. A purpose, a calculation, emoji and files, as typed.
    for (const SearchShot& row : kSearchShots) {
        const QString query = QString::fromUtf8(row.query);
        state.setQuery(query);
        files.update(query);
        wait(1200);
        snap(launcherWindow(), QString::fromUtf8(row.shot), folder);
    }

    // 5. The file search on its own; the launcher keeps its last query.
    const QString product = QStringLiteral("velmora");
    files.update(product);
    wait(2500);
    const qsizetype found = files.results().size();
    run.check(QStringLiteral("file search"), found > 0,
              QString::number(found) + QStringLiteral(" files for “") + product +
                  QStringLiteral("”"));

    // 6. An emoji query lists no tiles but finds emoji.
    state.setQuery(QStringLiteral(":heart"));
    run.check(QStringLiteral("emoji in search"),
              state.currentItems().empty() &&
                  !EmojiSearch::search(QStringLiteral(":heart"), 24).empty());

    // 7. The open-windows list.
    state.setQuery(QString());
    state.setShowWindows(true);
    wait(500);
    snap(launcherWindow(), QStringLiteral("02f-windows"), folder);

    // 8, 9. The first folder of the board, when there is one.
    state.setShowWindows(false);
    const Board& board = model.board();
    const auto folderTile = std::find_if(board.tiles.begin(), board.tiles.end(),
                                         [](const Tile& tile) { return tile.asFolder(); });
    if (folderTile != board.tiles.end()) {
        state.setOpenFolder(folderTile->asFolder()->id);
        wait(600);
        snap(launcherWindow(), QStringLiteral("03-folder"), folder);
        state.setOpenFolder(std::nullopt);
    }

    // 10. Close: the fade ends within the wait.
    launcher.hide();
    wait(400);
    run.check(QStringLiteral("launcher hides"), !launcher.isShown());

    // 11. The app's own windows.
    model.openWelcome();
    wait(700);
    snap(appWindow(), QStringLiteral("04-welcome"), folder);
    model.openSettings(SettingsTab::look);
    wait(700);
    snap(appWindow(), QStringLiteral("06-settings"), folder);

    // 12.
    run.check(QStringLiteral("windows open"), visibleWindows() >= 2);

    // 13, 14. The mini launcher: the picture first, so that it is there
    // whatever the check says.
    std::unique_ptr<QWidget> mini = makeMiniWindow();
    mini->show();
    mini->raise();
    mini->activateWindow();
    wait(500);
    snap(mini.get(), QStringLiteral("07-mini-launcher"), folder);
    const auto* view = mini->findChild<MiniLauncherView*>();
    run.check(QStringLiteral("mini launcher"), view && view->sizeHint().height() > 100);

    // 15.
    mini->close();
}

QString prepareUiRun() {
    preparedFolder() = Snapshots::makeSupportFolder(kSupportPrefix);
    // The settings, window frames and notices the run changes stay in the
    // throw-away folder too; the run starts from the default settings.
    Platform::install<UserDefaults>(std::make_shared<LocalUserDefaults>(
        QDir(VelmoraPaths::support()).filePath(QStringLiteral("defaults.json"))));
    // The model's start talks to no server on the user's behalf: the
    // default settings leave the notch-app bridge and sync off, the updater
    // has no product site to check, and as far as these settings know the
    // installation was announced already.
    Platform::get<UserDefaults>().setValue(QStringLiteral("installPingSent"), true);
    Updater::shared().setSite(QUrl());
    return preparedFolder();
}

void endUiRun() {
    (void)Snapshots::removeSupportFolder(preparedFolder(), QDir::tempPath(), kSupportPrefix);
    preparedFolder().clear();
}

} // namespace velmora::SelfTestWalk
