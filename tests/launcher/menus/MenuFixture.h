#pragma once

#include "app/AppModel.h"
#include "core/workspaces/Workspace.h"
#include "launcher/LauncherState.h"
#include "launcher/menus/MenuEntry.h"
#include "launcher/menus/TileMenu.h"
#include "platform/Platform.h"
#include "support/FakeDesktopServices.h"
#include "support/FakeFileOpener.h"
#include "support/FakeWindowSystem.h"
#include "support/ModelFixture.h"
#include "support/RecordingSurfaces.h"

#include <QDir>

#include <gtest/gtest.h>

namespace velmora::test {

/// A model with six installed apps and the folder "Games" (Chess, Go) on
/// the board, a launcher state and fakes of every service the grid's menus
/// use. Notes and Paint are application entries; Safari is a system app,
/// Clock lives in the system folder, the last one is this program.
struct MenuFixture {
    static inline const QUuid kGames =
        QUuid::fromString(QStringLiteral("{6A3E0000-0000-4000-8000-000000000001}"));

    ModelFixture f;
    /// What the model is asked to show is recorded: no window opens.
    std::shared_ptr<RecordingSurfaces> surfaces = std::make_shared<RecordingSurfaces>();
    SurfacesScope surfacesScope{surfaces};
    LauncherState state;
    std::shared_ptr<FakeWindowSystem> windows = std::make_shared<FakeWindowSystem>();
    std::shared_ptr<FakeClipboard> clipboard = std::make_shared<FakeClipboard>();
    std::shared_ptr<FakeFileReveal> reveal = std::make_shared<FakeFileReveal>();
    std::shared_ptr<FakeFileOpener> opener = std::make_shared<FakeFileOpener>();
    PlatformScope<WindowSystem> windowsScope{windows};
    PlatformScope<Clipboard> clipboardScope{clipboard};
    PlatformScope<FileReveal> revealScope{reveal};
    PlatformScope<FileOpener> openerScope{opener};
    AppModel& m = f.makeModel();

    MenuFixture() {
        const QString root = f.home.systemRoot();
        const auto app = [](const QString& id, const QString& name, const QString& url) {
            return std::pair{id, InstalledApp{id, name, url}};
        };
        QHash<QString, InstalledApp> apps;
        for (const auto& [id, installed] :
             {app(QStringLiteral("org.example.Notes"), QStringLiteral("Notes"),
                  f.home.file(
                      QStringLiteral(".local/share/applications/org.example.Notes.desktop"))),
              app(QStringLiteral("org.example.Paint"), QStringLiteral("Paint & Draw"),
                  f.home.file(QStringLiteral("share/applications/org.example.Paint.desktop"))),
              app(QStringLiteral("com.apple.Safari"), QStringLiteral("Safari"),
                  root + QStringLiteral("/Applications/Safari.app")),
              app(QStringLiteral("org.example.Clock"), QStringLiteral("Clock"),
                  root + QStringLiteral("/System/Applications/Clock.app")),
              app(Workspace::kOwnBundleID, QStringLiteral("velmora"),
                  root + QStringLiteral("/Applications/velmora.app")),
              app(QStringLiteral("org.example.Chess"), QStringLiteral("Chess"),
                  root + QStringLiteral("/Applications/Chess.app")),
              app(QStringLiteral("org.example.Go"), QStringLiteral("Go"),
                  root + QStringLiteral("/Applications/Go.app"))})
            apps.insert(id, installed);
        m.setApps(apps);
        Board board;
        for (const char* id : {"org.example.Notes", "org.example.Paint", "com.apple.Safari",
                               "org.example.Clock", "com.zorvane.velmora"})
            board.tiles.push_back(Tile::app(QString::fromLatin1(id)));
        board.tiles.push_back(Tile::folder(
            Folder{kGames,
                   QStringLiteral("Games"),
                   {QStringLiteral("org.example.Chess"), QStringLiteral("org.example.Go")},
                   {},
                   {},
                   {}}));
        m.setBoard(board);
        m.saveBoard(std::nullopt);
    }

    const Folder& games() const {
        for (const Tile& tile : m.board().tiles)
            if (const Folder* folder = tile.asFolder(); folder && folder->id == kGames)
                return *folder;
        throw std::logic_error("no Games folder");
    }
    /// The model's services the tile menu reads and acts on.
    TileMenu::Services services() const {
        return {m.grid(), m.catalog(), m.workspaceLibrary(), m.navigation()};
    }
    /// The layout history's reasons, newest first.
    QStringList reasons() const { return historyReasons(m); }
    static Workspace workspace(const QString& name, const QStringList& apps = {}) {
        Workspace w;
        w.id = QUuid::createUuid();
        w.name = name;
        w.symbol = QStringLiteral("briefcase");
        for (const QString& id : apps)
            w.items.append(Workspace::Item::app(id));
        return w;
    }
    /// Runs the action at `path` a second after the last one (each history
    /// snapshot gets its own time), failing the test when there is none.
    void choose(const QList<MenuEntry>& menu, const QStringList& path) {
        f.clock->advance(1);
        EXPECT_TRUE(MenuEntries::trigger(menu, path))
            << path.join(QStringLiteral(" > ")).toStdString();
    }
    /// How often the launcher was asked to hide.
    qsizetype hides() const { return surfaces->calls.count(QStringLiteral("hideLauncher")); }
};

} // namespace velmora::test
