// Building the context menu of one app tile: the single-app menu of a
// running app with its recent documents and windows, from fakes of the
// running apps and the window system and a real recently-used list.

#include "app/AppModel.h"
#include "core/search/RecentlyUsed.h"
#include "core/workspaces/Workspace.h"
#include "launcher/LauncherState.h"
#include "launcher/menus/TileMenu.h"
#include "platform/Platform.h"

#include "Target.h"
#include "support/FakeServices.h"
#include "support/FakeWindowSystem.h"
#include "support/ModelFixture.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

const QString kApp = QStringLiteral("org.example.Notes");

/// Writes the desktop's recently-used list: 10 documents of the app among
/// `others` files of other programs.
void writeRecentList(const test::TempHome& home, int others) {
    QString body;
    const auto add = [&](const QString& path, const QString& app, int minute) {
        body +=
            QStringLiteral(
                R"(<bookmark href="%1" added="2026-03-01T09:00:00Z" modified="2026-03-01T09:00:00Z" visited="2026-03-01T09:00:00Z"><info><metadata owner="http://freedesktop.org"><mime:mime-type type="text/plain"/><bookmark:applications><bookmark:application name="%2" exec="'%2 %u'" modified="2026-03-01T%3:00Z" count="1"/></bookmark:applications></metadata></info></bookmark>
)")
                .arg(QUrl::fromLocalFile(path).toString(), app)
                .arg(QStringLiteral("%1:%2")
                         .arg(10 + minute / 60)
                         .arg(minute % 60, 2, 10, QLatin1Char('0')));
    };
    QDir().mkpath(home.file(QStringLiteral("docs")));
    for (int i = 0; i < 10; ++i) {
        const QString path = home.file(QStringLiteral("docs/note %1.txt").arg(i));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        add(path, QStringLiteral("notes"), i);
    }
    for (int i = 0; i < others; ++i)
        add(home.file(QStringLiteral("docs/other %1.png").arg(i)), QStringLiteral("viewer"),
            i % 600);
    QDir().mkpath(home.file(QStringLiteral(".local/share")));
    QFile list(home.file(QStringLiteral(".local/share/recently-used.xbel")));
    list.open(QIODevice::WriteOnly);
    list.write((QStringLiteral("<?xml version=\"1.0\"?><xbel version=\"1.0\" "
                               "xmlns:bookmark=\"http://www.freedesktop.org/standards/"
                               "desktop-bookmarks\" xmlns:mime=\"http://www.freedesktop.org/"
                               "standards/shared-mime-info\">") +
                body + QStringLiteral("</xbel>"))
                   .toUtf8());
}

} // namespace

/// The single-app menu of a running application entry with 10 recent
/// documents (in a list of 10 + range(0) bookmarks), 8 titled windows and
/// 5 saved workspaces. The list is parsed on the first build and reused
/// while the file stays as it is.
static void BM_TileMenuBuild(benchmark::State& state) {
    bench::target(state, "≤ 1 ms");
    test::TempHome home;
    test::FreshServices services;
    writeRecentList(home, int(state.range(0)));
    auto running = std::make_shared<test::FakeRunningApps>();
    RunningApps::App app;
    app.bundleID = kApp;
    app.pid = 4242;
    app.processStart = 99;
    running->apps = {app};
    auto windows = std::make_shared<test::FakeWindowSystem>();
    for (int i = 0; i < 8; ++i)
        windows->add(4242, QRectF(0, 0, 800, 600), QStringLiteral("Note %1").arg(i));
    PlatformScope<RunningApps> runningScope(running);
    PlatformScope<WindowSystem> windowsScope(windows);

    AppModel model;
    AppModelScope scope(model);
    model.setApps({{kApp, InstalledApp{kApp, QStringLiteral("Notes"),
                                       home.file(QStringLiteral("org.example.Notes.desktop"))}}});
    Board board;
    board.tiles.push_back(Tile::app(kApp));
    model.setBoard(board);
    QList<Workspace> workspaces;
    for (int i = 0; i < 5; ++i) {
        Workspace w;
        w.id = QUuid::createUuid();
        w.name = QStringLiteral("Workspace %1").arg(i);
        workspaces.append(w);
    }
    model.setWorkspaces(workspaces);
    LauncherState launcher;
    const TileMenu::Services menuServices{model.grid(), model.catalog(), model.workspaceLibrary(),
                                          model.navigation()};

    for (auto _ : state) {
        const QList<MenuEntry> menu =
            TileMenu::entries(menuServices, launcher, Tile::app(kApp), {});
        benchmark::DoNotOptimize(menu.size());
    }
    const QList<MenuEntry> menu = TileMenu::entries(menuServices, launcher, Tile::app(kApp), {});
    const MenuEntry* recent = MenuEntries::find(menu, {QStringLiteral("Open Recent")});
    const MenuEntry* shown = MenuEntries::find(menu, {QStringLiteral("Windows")});
    if (!recent || recent->children.size() != 10 || !shown || shown->children.size() != 8)
        state.SkipWithError("the menu does not hold 10 documents and 8 windows");
}
/// Reading the desktop's recently-used list of 10 + range(0) bookmarks:
/// what the first menu after a change of the list pays on top.
static void BM_RecentListRead(benchmark::State& state) {
    bench::target(state, "");
    test::TempHome home;
    writeRecentList(home, int(state.range(0)));
    const QString path = home.file(QStringLiteral(".local/share/recently-used.xbel"));
    for (auto _ : state) {
        const QList<RecentlyUsed::Bookmark> list =
            RecentlyUsed::bookmarks(RecentlyUsed::read(path));
        benchmark::DoNotOptimize(list.size());
    }
}
BENCHMARK(BM_RecentListRead)->Arg(0)->Arg(500)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_TileMenuBuild)->Arg(0)->Arg(500)->Unit(benchmark::kMicrosecond);
