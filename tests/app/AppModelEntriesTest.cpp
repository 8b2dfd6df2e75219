/*
 * Runs the app model over desktop entry files written into a temporary home and checks how they
 * become app IDs, tiles, folders and history. The first entries are written before start(), since
 * its scan is what builds the board. Later changes go through a fixed sequence: write or remove a
 * file, fire the watcher for its folder, fire the rescan timer, then settle() before looking at
 * the model. Boards are reduced to string lists, so order and folder contents can be compared in
 * one step.
 */
#include "app/AppModel.h"

#include "core/host/VelmoraPaths.h"
#include "platform/local/GioDesktopApps.h"
#include "support/ModelFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

/// A model fixture whose desktop entries are read by the real service from
/// the temporary home: "~/.local/share/applications" and the system data
/// folder's "applications".
struct EntriesFixture : ModelFixture {
    // As a member of the derived struct it is constructed after the base fixture and destroyed
    // before it, so the temporary home outlives it.
    PlatformScope<DesktopApps> desktop{std::make_shared<GioDesktopApps>()};

    QString user() const { return home.file(QStringLiteral(".local/share/applications")); }
    QString system() const { return home.file(QStringLiteral("share/applications")); }

    // Writes one minimal entry and returns its path. Parent folders are created as needed, so
    // `relative` may be "kde/konsole.desktop". An existing file is overwritten, which is how a
    // test changes an entry.
    QString entry(const QString& folder, const QString& relative, const QString& name,
                  const QString& categories = {}) const {
        const QString path = folder + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // A fatal ASSERT would not compile here, because it returns void and this function returns
        // a path.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file is flushed and closed when `file` goes out of scope, so a later scan reads the
        // whole entry.
        file.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=true\n"
                                  "Categories=%2\n")
                       .arg(name, categories)
                       .toUtf8());
        return path;
    }
};

// Looks at top-level folders only and takes the first with this title. A missing folder and an
// empty one both give an empty list.
QStringList folderApps(const Board& board, const QString& title) {
    for (const Tile& tile : board.tiles)
        if (tile.asFolder() && tile.asFolder()->title == title)
            return tile.asFolder()->apps;
    return {};
}

} // namespace

TEST(AppModelEntriesTest, FirstRunGroupsEntriesAndBundlesIntoCategoryFolders) {
    EntriesFixture f;
    f.install(QStringLiteral("Xcode"), QStringLiteral("com.apple.dt.Xcode"),
              QStringLiteral("public.app-category.developer-tools"));
    f.entry(f.user(), QStringLiteral("builder.desktop"), QStringLiteral("Builder"),
            QStringLiteral("Development;IDE;"));
    // The subfolder becomes part of the ID: "gnome/paint.desktop" is looked up as "gnome-paint"
    // below.
    f.entry(f.system(), QStringLiteral("gnome/paint.desktop"), QStringLiteral("Paint"),
            QStringLiteral("Graphics;"));
    f.entry(f.system(), QStringLiteral("photos.desktop"), QStringLiteral("Photos"),
            QStringLiteral("Graphics;Photography;"));
    f.entry(f.system(), QStringLiteral("calc.desktop"), QStringLiteral("Calculator"),
            QStringLiteral("Utility;"));
    f.entry(f.system(), QStringLiteral("monitor.desktop"), QStringLiteral("Monitor"),
            QStringLiteral("System;"));
    // Chess is the only game here, and a category with a single app gets no folder: it is expected
    // as a plain tile.
    f.entry(f.system(), QStringLiteral("chess.desktop"), QStringLiteral("Chess"),
            QStringLiteral("Game;BoardGame;"));
    // The user's own copy of an ID wins over the system's.
    f.entry(f.system(), QStringLiteral("builder.desktop"), QStringLiteral("Old Builder"));

    AppModel& model = f.start();
    EXPECT_EQ(model.apps().value(QStringLiteral("builder")).name, QStringLiteral("Builder"));
    EXPECT_EQ(model.apps().value(QStringLiteral("gnome-paint")).url,
              f.system() + QStringLiteral("/gnome/paint.desktop"));
    // Apps and folders are ordered together by name: Chess, Creative, Developer, Utilities.
    EXPECT_EQ(topLevel(model.board()),
              QStringList({"chess", "folder:Creative", "folder:Developer", "folder:Utilities"}));
    EXPECT_EQ(folderApps(model.board(), QStringLiteral("Creative")),
              QStringList({"gnome-paint", "photos"}));
    // Two category schemes meet in one folder: "Development" from the entry and "developer-tools"
    // from the bundle.
    EXPECT_EQ(folderApps(model.board(), QStringLiteral("Developer")),
              QStringList({"builder", "com.apple.dt.Xcode"}));
    EXPECT_EQ(folderApps(model.board(), QStringLiteral("Utilities")),
              QStringList({"calc", "monitor"}));
    EXPECT_TRUE(QFileInfo::exists(VelmoraPaths::layout()));
}

TEST(AppModelEntriesTest, EntriesAppearingChangingAndDisappearingAreFollowed) {
    EntriesFixture f;
    Prefs prefs;
    prefs.hasSeenWelcome = true;
    // Stored before start(), as the model would otherwise treat this as a first run.
    Prefs::save(prefs, *f.defaults);
    const QString notes =
        f.entry(f.user(), QStringLiteral("notes.desktop"), QStringLiteral("Notes"));
    f.entry(f.system(), QStringLiteral("kde/konsole.desktop"), QStringLiteral("Konsole"));
    AppModel& model = f.start();
    EXPECT_EQ(topLevel(model.board()), QStringList({"kde-konsole", "notes"}));
    // Running processes are matched against the entries and their programs.
    ASSERT_EQ(f.running->known.size(), 2);
    EXPECT_EQ(f.running->known[1].bundleID, QStringLiteral("notes"));
    // "Exec=true" must be resolved to a full path. Looking it up here too keeps the test
    // independent of where the system has the program.
    EXPECT_EQ(f.running->known[1].executable, QStandardPaths::findExecutable("true"));
    // Subfolders have to be watched in their own right: the change below is reported for "kde",
    // not for its parent.
    const QStringList watched = model.watchedFolders();
    for (const QString& folder : {f.user(), f.system(), f.system() + QStringLiteral("/kde")})
        EXPECT_TRUE(watched.contains(folder)) << folder.toStdString();

    // A new entry: one rescan after the debounce, the toast and the history.
    f.entry(f.system(), QStringLiteral("kde/zed.desktop"), QStringLiteral("Zed"));
    EXPECT_EQ(f.watcher->fire(f.system() + QStringLiteral("/kde")), 1);
    // The watcher only starts the timer. Firing it by hand runs the rescan without waiting for the
    // delay.
    EXPECT_TRUE(model.rescanTimer().isActive());
    fireTimer(model.rescanTimer());
    f.settle();
    // The new app goes to the end. Sorted by ID, "kde-zed" would have come before "notes".
    EXPECT_EQ(topLevel(model.board()), QStringList({"kde-konsole", "notes", "kde-zed"}));
    EXPECT_EQ(historyReasons(model), QStringList({"Apps changed"}));
    EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("Zed added to velmora"));

    // A changed entry renames the app without touching the board.
    ModelFixture::clearToast();
    // The path stays the same, so the ID is still "notes" and only the name differs.
    f.entry(f.user(), QStringLiteral("notes.desktop"), QStringLiteral("Jottings"));
    f.watcher->fire(f.user());
    fireTimer(model.rescanTimer());
    f.settle();
    EXPECT_EQ(model.name(QStringLiteral("notes")), QStringLiteral("Jottings"));
    EXPECT_EQ(historyReasons(model).size(), 1);
    EXPECT_EQ(ModelFixture::lastToast(), QString());

    // Launching goes through the running-apps service with the entry's path.
    model.launch(QStringLiteral("notes"));
    EXPECT_EQ(f.running->opened, QStringList({notes}));

    // A removed entry leaves the board.
    f.clock->advance(60);
    ASSERT_TRUE(QFile::remove(notes));
    f.watcher->fire(f.user());
    fireTimer(model.rescanTimer());
    f.settle();
    EXPECT_EQ(topLevel(model.board()), QStringList({"kde-konsole", "kde-zed"}));
    EXPECT_EQ(historyReasons(model).size(), 2);
}
