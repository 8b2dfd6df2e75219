#include "app/AppModel.h"

#include "core/base/Dates.h"
#include "core/base/FileIO.h"
#include "core/base/Json.h"
#include "core/grid/BoardStore.h"
#include "core/host/VelmoraPaths.h"
#include "launcher/LauncherController.h"
#include "platform/GameControllers.h"
#include "platform/InputTap.h"
#include "platform/PointerMotion.h"
#include "shell/WindowManager.h"
#include "support/FakeDesktopServices.h"
#include "support/FakeInputTap.h"
#include "support/ModelFixture.h"
#include "support/RecordingServices.h"
#include "support/RecordingSurfaces.h"
#include "ui/Toast.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

// A failed read gives the same empty bytes as an empty file, so a comparison with non-empty
// content fails plainly when the file is missing.
QByteArray readAll(const QString& path) {
    return FileIO::read(path).value_or(QByteArray());
}

// Call this before the start, which opens the welcome window and keeps new apps free of toasts
// while the flag is unset. It stores a whole default record and so replaces settings saved
// earlier; tests that need other settings too set the flag in their own record.
void seeWelcome(ModelFixture& f) {
    Prefs prefs;
    prefs.hasSeenWelcome = true;
    Prefs::save(prefs, *f.defaults);
}

} // namespace

// ----- Start-up -----------------------------------------------------------------------

TEST(AppModelTest, FirstRunBuildsCategoryFoldersWithoutHistory) {
    ModelFixture f;
    // Five apps become three tiles: Xcode and Tower share a category and end up in the Developer
    // folder, Terminal and Console in Utilities, while Notes is alone in its category and stays a
    // plain tile.
    f.install(QStringLiteral("Xcode"), QStringLiteral("com.apple.dt.Xcode"),
              QStringLiteral("public.app-category.developer-tools"));
    f.install(QStringLiteral("Tower"), QStringLiteral("com.fournova.Tower"),
              QStringLiteral("public.app-category.developer-tools"));
    f.install(QStringLiteral("Notes"), QStringLiteral("com.apple.Notes"),
              QStringLiteral("public.app-category.productivity"));
    // No category is given for this app and the next; what they share is the Utilities subfolder
    // they are installed in.
    f.install(QStringLiteral("Terminal"), QStringLiteral("com.apple.Terminal"), {},
              f.applications() + QStringLiteral("/Utilities"));
    f.install(QStringLiteral("Console"), QStringLiteral("com.apple.Console"), {},
              f.applications() + QStringLiteral("/Utilities"));
    // The support folder must be absent at this point, or the check after the start would not show
    // that the start created it.
    ASSERT_FALSE(QFileInfo::exists(VelmoraPaths::support()));

    AppModel& model = f.start();

    EXPECT_TRUE(QFileInfo(VelmoraPaths::support()).isDir());
    EXPECT_EQ(topLevel(model.board()),
              QStringList({"com.apple.Notes", "folder:Developer", "folder:Utilities"}));
    // A separate store reads the layout file, so this compares what reached the disk with the
    // board in memory.
    EXPECT_EQ(BoardStore(VelmoraPaths::layout(), VelmoraPaths::layoutHistory(), 60).load(),
              model.board());
    // The first board is saved without a history entry, since the history lists changes to a board
    // that was already there.
    EXPECT_TRUE(historyReasons(model).isEmpty());
    EXPECT_TRUE(WindowManager::isOpen(WindowManager::ID::welcome));
    EXPECT_EQ(f.activation->policy(), AppActivation::Policy::regular);
    EXPECT_EQ(model.apps().size(), 5);
    EXPECT_FALSE(model.keywords().value(QStringLiteral("com.apple.dt.Xcode")).isEmpty());
    WindowManager::close(WindowManager::ID::welcome);
}

TEST(AppModelTest, StartUpRunsTheServicesInOrder) {
    ModelFixture f;
    // The welcome is marked as seen and the Dock entry turned off, which is why the activation
    // policy checked below is accessory and not regular as on a first run.
    Prefs prefs;
    prefs.hasSeenWelcome = true;
    prefs.showInDock = false;
    prefs.lumenperch = true;
    prefs.iCloudSync = true;
    Prefs::save(prefs, *f.defaults);
    QDir().mkpath(f.home.file(QStringLiteral("Sync"))); // a folder to sync through
    // The recorder has to be in place before the start, or the calls made during it would not be
    // in the list.
    RecordingServices services;

    AppModel& model = f.start();

    // The hot keys are registered before the scan, so that they answer
    // while it runs; then the scanned apps' icons are warmed and the other
    // ways in are set up.
    EXPECT_EQ(services.calls(), QStringList({"registerHotkeys", "warmIcons", "updateTrayIcon",
                                             "updateLauncherTriggers", "updateControllerInput",
                                             "updateShakeTrigger"}));
    // An active work timer means that indexing has been scheduled; it has not necessarily run yet.
    EXPECT_TRUE(SpotlightIndex::shared().work().isActive());
    // The bridge and sync are on; the build names no product site, so no
    // update check is scheduled.
    EXPECT_TRUE(LumenperchBridge::shared().running());
    EXPECT_TRUE(CloudSync::shared().pullTimer().isActive());
    EXPECT_FALSE(Updater::shared().timer().isActive());
    // Habit learning and the desk recorder run their timers.
    ASSERT_NE(HabitCenter::shared().refreshTimer(), nullptr);
    EXPECT_TRUE(HabitCenter::shared().refreshTimer()->isActive());
    ASSERT_NE(DeskRecorder::shared().timer(), nullptr);
    EXPECT_TRUE(DeskRecorder::shared().timer()->isActive());
    EXPECT_EQ(f.activation->policy(), AppActivation::Policy::accessory);
    // The start registers for app launches exactly once; a second observer would count each launch
    // twice.
    EXPECT_EQ(f.running->observers.size(), 1u);

    // The minute timer: repeating, aimed at half a second past the next
    // minute (the clock stands on a whole minute), not fired at once.
    ASSERT_NE(model.minuteTimer(), nullptr);
    EXPECT_TRUE(model.minuteTimer()->isActive());
    EXPECT_FALSE(model.minuteTimer()->isSingleShot());
    EXPECT_EQ(model.minuteTimer()->interval(), 500);
    // No minute has been handled before the first firing, so the start itself does not set off
    // minute triggers.
    EXPECT_FALSE(TriggerCenter::shared().lastMinute());
    f.clock->advance(0.5);
    fireTimer(*model.minuteTimer());
    // With a start at 12:00:00.000, the clock now reads 12:00:00.500 and the recorded minute is
    // 12:00:00.000. The next aim is 12:01:00.500, which makes the new interval 60000 ms.
    EXPECT_EQ(TriggerCenter::shared().lastMinute(), f.clock->now().addMSecs(-500));
    EXPECT_EQ(model.minuteTimer()->interval(), 60000);
}

TEST(AppModelTest, SecondRunLoadsTheStoredFilesAndWritesNothingWhenAppsAreTheSame) {
    ModelFixture f;
    f.install(QStringLiteral("Notes"), QStringLiteral("com.apple.Notes"));
    f.install(QStringLiteral("Maps"), QStringLiteral("com.apple.Maps"));
    // This first run builds the board and writes the files that are replaced below.
    f.start();

    // Same board, written by someone else in compact form: a rewrite would
    // make it pretty again.
    const QByteArray compact = *Json::encodeCompact(f.model().board().toJson());
    ASSERT_TRUE(FileIO::writeAtomically(VelmoraPaths::layout(), compact));
    // Usage and workspaces are written straight to disk, past the running model, so the second
    // model can only know them by loading the files.
    UsageStore usage;
    usage.record(QStringLiteral("com.apple.Maps"), f.clock->now());
    ASSERT_TRUE(usage.save(VelmoraPaths::usage()));
    Workspace work;
    work.id = QUuid::createUuid();
    work.name = QStringLiteral("Work");
    ASSERT_TRUE(Workspace::save({work}, VelmoraPaths::workspaces()));

    // A new model on the same home folder stands for quitting and starting again.
    f.makeModel();
    AppModel& model = f.start();
    // The bytes are compared, not the decoded boards: a needless save would give an equal board in
    // different formatting and slip through a comparison of boards.
    EXPECT_EQ(readAll(VelmoraPaths::layout()), compact);
    EXPECT_EQ(model.usage(), usage);
    EXPECT_EQ(model.workspaces(), QList<Workspace>({work}));
}

// An app that disappears between two runs leaves the board and the stored file, but with no
// history entry and no toast. The same loss noticed by a rescan while running is recorded as "Apps
// changed".
TEST(AppModelTest, SecondRunDropsARemovedAppQuietly) {
    ModelFixture f;
    seeWelcome(f);
    f.install(QStringLiteral("Notes"), QStringLiteral("com.apple.Notes"));
    const QString maps = f.install(QStringLiteral("Maps"), QStringLiteral("com.apple.Maps"));
    f.start();
    // The bundle goes after the first run has stored a board with Maps on it, so the second start
    // meets a tile without an app.
    QDir(maps).removeRecursively();
    // Any message from the first run is cleared, so that the empty toast at the end speaks for the
    // second run alone.
    f.clearToast();

    f.makeModel();
    AppModel& model = f.start();
    EXPECT_EQ(topLevel(model.board()), QStringList({"com.apple.Notes"}));
    EXPECT_EQ(BoardStore(VelmoraPaths::layout(), VelmoraPaths::layoutHistory(), 60).load(),
              model.board());
    EXPECT_TRUE(historyReasons(model).isEmpty());
    EXPECT_EQ(ModelFixture::lastToast(), QString());
}

TEST(AppModelTest, UndecodableLayoutIsSetAsideAndABoardBuilt) {
    ModelFixture f;
    f.install(QStringLiteral("Notes"), QStringLiteral("com.apple.Notes"));
    // The text breaks off inside an object, so it cannot be parsed as JSON.
    const QByteArray damaged("{\"tiles\": [ {\"app\": 3");
    ASSERT_TRUE(FileIO::writeAtomically(VelmoraPaths::layout(), damaged));

    AppModel& model = f.start();
    EXPECT_EQ(topLevel(model.board()), QStringList({"com.apple.Notes"}));
    // The set-aside copy has a varying suffix after its fixed name, hence the wildcard.
    const QStringList aside =
        QDir(VelmoraPaths::support()).entryList({QStringLiteral("layout.json.unreadable-*")});
    // This has to be an ASSERT, because taking the first entry of an empty list on the next line
    // would be invalid.
    ASSERT_EQ(aside.size(), 1);
    // The damaged bytes are kept exactly, so the user's old layout can still be looked at or
    // repaired by hand.
    EXPECT_EQ(readAll(f.support(aside.first())), damaged);
    // A new, decodable layout now stands under the usual name, so the next start does not meet the
    // damaged one again.
    EXPECT_TRUE(model.store().load().has_value());
}

TEST(AppModelTest, SaveBoardFailureShowsAToastAndKeepsTheBoard) {
    ModelFixture f;
    AppModel& model = f.start();
    // A file where the support folder should be: nothing can be written.
    ASSERT_TRUE(QDir(VelmoraPaths::support()).removeRecursively());
    ASSERT_TRUE(FileIO::writeAtomically(VelmoraPaths::support(), QByteArray("x")));
    Board board;
    board.tiles.push_back(Tile::app(QStringLiteral("com.x")));
    model.setBoard(board);
    model.saveBoard(QStringLiteral("Moved"));
    // Only the beginning is compared, because the reason after the colon depends on the kind of
    // write error.
    EXPECT_TRUE(ModelFixture::lastToast().startsWith(QStringLiteral("Couldn't save the layout: ")));
    ASSERT_NE(Toast::pendingFadeOut(), nullptr);
    EXPECT_EQ(Toast::pendingFadeOut()->interval(), 3000);
    // The failed save does not roll the board back: the change stays in memory and a later save
    // can still write it.
    EXPECT_EQ(model.board(), board);
}

TEST(AppModelTest, SaveBoardTellsSyncAndIndexOnlyWithAReasonAndOnlyWhilePersisting) {
    ModelFixture f;
    RecordingServices services;
    AppModel& model = f.start();
    // The start leaves this timer running, so it is stopped below before its state can tell
    // anything about a save.
    QTimer& reindex = SpotlightIndex::shared().work();
    Prefs prefs = model.prefs();
    prefs.iCloudSync = true;
    model.setPrefs(prefs);
    // The push timer shows whether a save has been announced to sync; turning sync on is needed
    // for it to be used at all.
    const QTimer& push = CloudSync::shared().pushTimer();
    // Recorded calls from the start and from the settings change are dropped here, leaving only
    // what the saves cause.
    services.clear();
    reindex.stop();
    // Without a reason the save is silent: neither the index nor sync hears of it.
    model.saveBoard(std::nullopt);
    EXPECT_TRUE(services.calls().isEmpty());
    EXPECT_FALSE(reindex.isActive());
    EXPECT_FALSE(push.isActive());
    // An empty string still counts as a reason, because what matters is whether the optional holds
    // a value, not whether its text is empty.
    model.saveBoard(QString());
    EXPECT_TRUE(services.calls().isEmpty());
    EXPECT_TRUE(reindex.isActive());
    EXPECT_TRUE(push.isActive());

    // Both timers are stopped and the file removed, so that a save which wrongly went ahead would
    // leave a visible trace.
    CloudSync::shared().pushTimer().stop();
    reindex.stop();
    QFile::remove(VelmoraPaths::layout());
    // With persistence off even a proper reason has no effect: no file appears and neither timer
    // starts.
    model.setPersist(false);
    model.saveBoard(QStringLiteral("Moved"));
    EXPECT_TRUE(services.calls().isEmpty());
    EXPECT_FALSE(reindex.isActive());
    EXPECT_FALSE(push.isActive());
    EXPECT_FALSE(QFileInfo::exists(VelmoraPaths::layout()));
}

// ----- What the model shows -------------------------------------------------------------

TEST(AppModelTest, WindowsAndTheLauncherAreAskedForThroughTheSurfacesWithTheirRequests) {
    ModelFixture f;
    // The model is made but not started. The single scan below is enough to know the name "Tower",
    // which the uninstall request carries.
    AppModel& model = f.makeModel();
    f.install(QStringLiteral("Tower"), QStringLiteral("com.fournova.Tower"));
    model.scanApps();
    auto surfaces = std::make_shared<test::RecordingSurfaces>();
    // While the scope lives, requests go to the recorder and no real window or launcher appears.
    const SurfacesScope scope(surfaces);
    const QUuid id = QUuid::createUuid();

    model.toggleLauncher();
    model.openSettings(SettingsTab::look);
    model.openWorkspaces(id);
    model.openTimeMachine();
    model.openWelcome();
    model.openUninstall(QStringLiteral("com.fournova.Tower"));
    model.openUninstall(QStringLiteral("com.not.installed")); // nothing at all
    model.toggleLauncher();
    // The launcher is on show again from the line before, so the question only has to be put into
    // its search field, marked with a leading "? ".
    model.openAsk(QStringLiteral("what's next"));

    // Windows and launcher calls are kept in two lists, so the order within each is checked but
    // not the order between them. The app that is not installed adds to neither.
    EXPECT_EQ(surfaces->windows,
              QList<WindowRequest>({WindowRequest::settings(SettingsTab::look),
                                    WindowRequest::workspaces(id), WindowRequest::timeMachine(),
                                    WindowRequest::welcome(),
                                    WindowRequest::uninstall(QStringLiteral("com.fournova.Tower"),
                                                             QStringLiteral("Tower"))}));
    // The first toggle shows the launcher and the windows opened after it hide it, which is why
    // the second toggle shows it again where it would otherwise hide it. An uninstall window that
    // may still be open is closed for the new request.
    EXPECT_EQ(surfaces->calls, QStringList({"showLauncher", "hideLauncher", "hideLauncher",
                                            "hideLauncher", "hideLauncher", "closeWindow:uninstall",
                                            "showLauncher", "searchLauncher:? what's next"}));
    EXPECT_EQ(surfaces->windows.at(3).window(), WindowManager::ID::welcome);
}

TEST(AppModelTest, ObservedFieldsNotifyOnlyOnRealChanges) {
    ModelFixture f;
    AppModel& model = f.makeModel();
    // Board and show-all changes are announced by the grid although they are set through the
    // model; the active workspace is announced by the model itself.
    QSignalSpy board(&model.grid(), &Grid::boardChanged);
    QSignalSpy showAll(&model.grid(), &Grid::showAllAppsChanged);
    QSignalSpy active(&model, &AppModel::activeWorkspaceChanged);
    // Each of these three assignments repeats the value a fresh model already has, so none may
    // send a signal.
    model.setBoard(Board());
    model.setShowAllApps(false);
    model.setActiveWorkspace(std::nullopt);
    // Counts cannot be negative, so a sum of zero means that each of the three is zero.
    EXPECT_EQ(board.count() + showAll.count() + active.count(), 0);
    model.setShowAllApps(true);
    model.setActiveWorkspace(QUuid::createUuid());
    EXPECT_EQ(showAll.count(), 1);
    EXPECT_EQ(active.count(), 1);
}

TEST(AppModelTest, FirstRunSeedsTheLaunchLogOldestFirstOnce) {
    ModelFixture f;
    const QString notes = f.install(QStringLiteral("Notes"), QStringLiteral("com.apple.Notes"));
    const QString maps = f.install(QStringLiteral("Maps"), QStringLiteral("com.apple.Maps"));
    f.install(QStringLiteral("Chess"), QStringLiteral("com.apple.Chess"));
    const QDateTime now = f.clock->now();
    // Notes was used one day ago and Maps three, so the log must hold Maps first. Chess has no
    // date and gets no event, which leaves two events for three apps.
    f.lastUsed->dates.insert(notes, now.addDays(-1));
    f.lastUsed->dates.insert(maps, now.addDays(-3));

    f.start();
    // The log is read from disk, which shows that the seeded events were saved by the start
    // without waiting for a launch.
    LaunchLog log = LaunchLog::load(VelmoraPaths::launchLog());
    ASSERT_EQ(log.events.size(), 2);
    EXPECT_EQ(log.events[0].app, QStringLiteral("com.apple.Maps"));
    EXPECT_EQ(log.events[1].app, QStringLiteral("com.apple.Notes"));
    // The last-used dates say nothing about workspaces, so a seeded event has none.
    EXPECT_EQ(log.events[0].workspace, std::nullopt);

    // The dates are still there for the second run, but the log already exists. Seeding again
    // would give four events where two are expected.
    f.makeModel();
    f.start();
    EXPECT_EQ(LaunchLog::load(VelmoraPaths::launchLog()).events.size(), 2);
}

// ----- Scanning and watching -------------------------------------------------------------

TEST(AppModelTest, WatchesTheRootsThatExistAndListsExtraFoldersAsGiven) {
    ModelFixture f;
    const QString extra = f.home.file(QStringLiteral("More Apps"));
    QDir().mkpath(extra);
    Prefs prefs;
    prefs.hasSeenWelcome = true;
    // Three kinds of extra folder: a new one, one that repeats a usual root, and one that does not
    // exist.
    prefs.extraFolders = {extra, f.applications(), f.home.file(QStringLiteral("gone"))};
    Prefs::save(prefs, *f.defaults);
    f.install(QStringLiteral("Notes"), QStringLiteral("com.apple.Notes"));

    AppModel& model = f.start();
    const QStringList roots = model.scanRoots();
    // The list of roots keeps the repeated folder, once as a usual root and once as an extra one;
    // duplicates are only dropped when the folders to watch are worked out.
    EXPECT_EQ(roots.count(f.applications()), 2);
    // The extra folders come last, in the order of the setting, including the missing one.
    EXPECT_EQ(roots.mid(roots.size() - 3), prefs.extraFolders);
    // Each folder the scan listed, once; above the roots that do not exist
    // (the system folders, the user's own and "gone"), the nearest folders
    // that do, to notice them appearing.
    EXPECT_EQ(model.watchedFolders(),
              QStringList({f.applications(), extra, f.home.systemRoot(), f.home.path()}));
    // Notes counts once although its folder is among the roots twice.
    EXPECT_EQ(model.apps().size(), 1);
}

TEST(AppModelTest, FolderEventsRescanOnceTwoSecondsAfterTheLast) {
    ModelFixture f;
    seeWelcome(f);
    f.install(QStringLiteral("Notes"), QStringLiteral("com.apple.Notes"));
    AppModel& model = f.start();
    // The start does its own scan and leaves no rescan pending, so an active timer below can only
    // come from the folder events.
    EXPECT_FALSE(model.rescanTimer().isActive());

    f.install(QStringLiteral("Zed"), QStringLiteral("dev.zed.Zed"));
    EXPECT_EQ(f.watcher->fire(f.applications()), 1);
    // A second event while the timer is pending must not lead to a second rescan; one copied app
    // can raise many events.
    EXPECT_EQ(f.watcher->fire(f.applications()), 1);
    EXPECT_TRUE(model.rescanTimer().isActive());
    EXPECT_TRUE(model.rescanTimer().isSingleShot());
    EXPECT_EQ(model.rescanTimer().interval(), 2000);
    // The event only starts the timer. The new app stays unknown until the timer fires, which
    // gives a copy in progress time to finish.
    EXPECT_FALSE(model.apps().contains(QStringLiteral("dev.zed.Zed")));

    fireTimer(model.rescanTimer());
    // Firing the timer only begins the scan. Its result arrives later, so it has to be waited for
    // before the board is checked.
    f.settle();
    EXPECT_FALSE(model.rescanTimer().isActive());
    EXPECT_EQ(topLevel(model.board()), QStringList({"com.apple.Notes", "dev.zed.Zed"}));
    // Two events led to one history entry, so the rescan changed the board once.
    EXPECT_EQ(historyReasons(model), QStringList({"Apps changed"}));
    EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("Zed added to velmora"));
    // A single new app is named in the toast; several at once are only counted, as the next test
    // shows.
    EXPECT_EQ(Toast::currentPanel()->symbol(), QStringLiteral("plus.app"));
}

TEST(AppModelTest, RescanToastsAndQuietCases) {
    ModelFixture f;
    seeWelcome(f);
    const QString notes = f.install(QStringLiteral("Notes"), QStringLiteral("com.apple.Notes"));
    AppModel& model = f.start();

    // Three at once: one rescan, one toast with the count.
    for (const char* name : {"A", "B", "C"})
        f.install(QString::fromLatin1(name), QStringLiteral("com.example.") + QLatin1String(name));
    // One event stands for all three installs, as they fall into the same waiting time.
    f.watcher->fire(f.applications());
    fireTimer(model.rescanTimer());
    f.settle();
    EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("3 new apps added"));

    // A newer copy with the same bundle ID: no board change, no history.
    f.clearToast();
    // Removing the bundle and installing it again replaces the files on disk while the bundle ID,
    // which the board's tiles go by, stays the same.
    QDir(notes).removeRecursively();
    f.install(QStringLiteral("Notes"), QStringLiteral("com.apple.Notes"));
    // The number is taken after the first rescan, which has already added its own history entry.
    const auto before = model.store().snapshots().size();
    f.rescan();
    EXPECT_EQ(model.store().snapshots().size(), before);
    EXPECT_EQ(ModelFixture::lastToast(), QString());
}

TEST(AppModelTest, NewAppsBeforeTheWelcomeAreAddedSilently) {
    ModelFixture f;
    AppModel& model = f.start();
    // The tour is still open (closing it would mark it seen).
    ASSERT_TRUE(WindowManager::isOpen(WindowManager::ID::welcome));
    f.install(QStringLiteral("Zed"), QStringLiteral("dev.zed.Zed"));
    f.rescan();
    // The app does reach the board; only the message is held back while the tour is open.
    EXPECT_EQ(topLevel(model.board()), QStringList({"dev.zed.Zed"}));
    EXPECT_EQ(ModelFixture::lastToast(), QString());
}

TEST(AppModelTest, RemovingFolderAppsKeepsTheFolderUntilItIsEmpty) {
    ModelFixture f;
    seeWelcome(f);
    const QString a = f.install(QStringLiteral("A"), QStringLiteral("com.example.a"));
    const QString b = f.install(QStringLiteral("B"), QStringLiteral("com.example.b"));
    AppModel& model = f.start();
    // The folder is made on a copy and handed back with setBoard, since that is how a board is
    // changed from outside the model.
    Board board = model.board();
    board.makeFolder({QStringLiteral("com.example.a"), QStringLiteral("com.example.b")},
                     QStringLiteral("Pair"));
    model.setBoard(board);

    QDir(a).removeRecursively();
    f.rescan();
    // Both checks are ASSERTs, because the next line reads the first tile as a folder and would
    // otherwise follow a null pointer.
    ASSERT_EQ(model.board().tiles.size(), 1u);
    ASSERT_NE(model.board().tiles[0].asFolder(), nullptr);
    // A folder with one app left stays a folder and does not turn back into a plain tile.
    EXPECT_EQ(model.board().tiles[0].asFolder()->apps, QStringList({"com.example.b"}));

    QDir(b).removeRecursively();
    f.rescan();
    // With its last app gone the folder goes too, so no empty folder remains on the board.
    EXPECT_TRUE(model.board().tiles.empty());
}

TEST(AppModelTest, VanishedAndCrowdedFolders) {
    ModelFixture f;
    seeWelcome(f);
    f.install(QStringLiteral("Notes"), QStringLiteral("com.apple.Notes"));
    // Thousands of entries that are not apps beside one that is.
    for (int i = 0; i < 3000; ++i) {
        // The files are created empty beside the bundle; the scan has to pass over every one of
        // them and find just Notes.
        QFile file(f.applications() + QStringLiteral("/junk-%1.txt").arg(i));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    AppModel& model = f.start();
    EXPECT_EQ(model.apps().keys(), QStringList({"com.apple.Notes"}));

    // The whole folder goes: its watcher fires, the rescan empties the board.
    ASSERT_TRUE(QDir(f.applications()).removeRecursively());
    f.watcher->fire(f.applications());
    fireTimer(model.rescanTimer());
    f.settle();
    EXPECT_TRUE(model.apps().isEmpty());
    EXPECT_TRUE(model.board().tiles.empty());
    // Losing all the apps while running is an ordinary change: it leaves one history entry, from
    // which the old board can be brought back.
    EXPECT_EQ(historyReasons(model), QStringList({"Apps changed"}));
}

TEST(AppModelTest, PerDisplayBoardsLiveInTheirOwnFiles) {
    ModelFixture f;
    seeWelcome(f);
    f.install(QStringLiteral("A"), QStringLiteral("com.example.a"));
    f.install(QStringLiteral("B"), QStringLiteral("com.example.b"));
    AppModel& model = f.start();
    // The raw bytes of the shared layout are kept, to show later that saving a display's board
    // does not touch that file.
    const QByteArray shared = readAll(VelmoraPaths::layout());

    // Off: a display name changes nothing.
    model.useLayout(QStringLiteral("Studio Display (2)"));
    EXPECT_EQ(model.layoutDisplay(), std::nullopt);

    Prefs prefs = model.prefs();
    prefs.perDisplayLayouts = true;
    // One screen is reported, and its name has characters that do not go into the file name
    // unchanged.
    f.screens->list = {
        {QStringLiteral("Studio Display (2)"), QRectF(0, 0, 100, 100), QRectF(0, 0, 100, 90)}};
    model.setPrefs(prefs);
    // The file name is the display's name in lower case, with a hyphen for each space or bracket:
    // "Studio Display (2)" becomes "studio-display--2-". The space and the opening bracket give
    // the two hyphens in a row, the closing bracket the last one.
    const QString displayFile = f.support(QStringLiteral("display-studio-display--2-.json"));
    EXPECT_EQ(model.layoutDisplay(), QStringLiteral("Studio Display (2)"));
    // The settings change alone switches the store to the display's file; no further call to
    // useLayout is needed.
    EXPECT_EQ(model.store().file(), displayFile);
    // A display without a file of its own starts from the board shown at that moment, and the file
    // is written at once.
    EXPECT_EQ(BoardStore(displayFile, QString(), 0).load(), model.board());

    Board moved = model.board();
    // Moving B to the front makes the two boards differ: the display now has B, A and the shared
    // layout still A, B.
    moved.moveTile(QStringLiteral("app:com.example.b"), 0);
    model.setBoard(moved);
    model.saveBoard(QStringLiteral("Moved"));
    EXPECT_EQ(readAll(VelmoraPaths::layout()), shared);
    // The display has its own history folder below the shared one, so the history of one board is
    // not mixed with the other's.
    EXPECT_TRUE(
        QFileInfo(VelmoraPaths::layoutHistory() + QStringLiteral("/display-studio-display--2-"))
            .isDir());

    prefs.perDisplayLayouts = false;
    model.setPrefs(prefs);
    EXPECT_EQ(model.layoutDisplay(), std::nullopt);
    EXPECT_EQ(model.store().file(), VelmoraPaths::layout());
    // Turning the setting off brings back the shared order, while the display's file keeps its own
    // for the next time.
    EXPECT_EQ(topLevel(model.board()), QStringList({"com.example.a", "com.example.b"}));
    EXPECT_EQ(topLevel(*BoardStore(displayFile, QString(), 0).load()),
              QStringList({"com.example.b", "com.example.a"}));
}

// ----- Launches and usage ---------------------------------------------------------------

TEST(AppModelTest, LaunchesAreCountedAndWrittenFiveSecondsAfterTheLast) {
    ModelFixture f;
    seeWelcome(f);
    AppModel& model = f.start();
    const QUuid work = QUuid::createUuid();
    // The signal comes from the catalog, which the model hands launches on to.
    QSignalSpy usage(&model.catalog(), &AppCatalog::usageChanged);

    f.running->launch(QStringLiteral("com.apple.Safari"));
    f.running->launch(QString()); // no bundle identifier: ignored
    // Two seconds pass between the first launch and the second, so the times in the log can be
    // told apart.
    f.clock->advance(2);
    model.setActiveWorkspace(work);
    f.running->launch(QStringLiteral("com.apple.Safari"));
    // The workspace is cleared before the third launch. Had the log taken the workspace at the
    // time of saving, all three events would show none.
    model.setActiveWorkspace(std::nullopt);
    f.running->launch(QStringLiteral("com.apple.Safari"));

    // Three signals for four reported launches: the one without an identifier changes nothing.
    EXPECT_EQ(usage.count(), 3);
    EXPECT_EQ(model.usage().count(QStringLiteral("com.apple.Safari")), 3);
    EXPECT_TRUE(model.usageSaveTimer().isActive());
    EXPECT_TRUE(model.usageSaveTimer().isSingleShot());
    EXPECT_EQ(model.usageSaveTimer().interval(), 5000);
    // The start wrote the missing file, empty; the launches wait for the
    // timer.
    EXPECT_TRUE(UsageStore::load(VelmoraPaths::usage()).entries.empty());

    // One timer serves both files: the usage counts and the launch log are written together.
    fireTimer(model.usageSaveTimer());
    EXPECT_EQ(UsageStore::load(VelmoraPaths::usage()), model.usage());
    const LaunchLog log = LaunchLog::load(VelmoraPaths::launchLog());
    ASSERT_EQ(log.events.size(), 3);
    EXPECT_EQ(log.events[0].workspace, std::nullopt);
    // The workspace belongs to the moment of the launch, so only the middle event carries it.
    EXPECT_EQ(log.events[1].workspace, work);
    EXPECT_EQ(log.events[2].workspace, std::nullopt);
    EXPECT_EQ(log.events[1].at, f.clock->now());
}

TEST(AppModelTest, SaveUsageWritesBothFilesEvenWithoutLaunches) {
    ModelFixture f;
    AppModel& model = f.makeModel();
    // The persistence switch holds back saves of the board and settings but not this explicit
    // call, which also creates files that are missing.
    model.setPersist(false);
    model.saveUsage();
    EXPECT_TRUE(QFileInfo::exists(VelmoraPaths::usage()));
    EXPECT_TRUE(QFileInfo::exists(VelmoraPaths::launchLog()));
}

TEST(AppModelTest, SaveUsageWritesOnlyWhatChangedSinceItWasReadOrIsMissing) {
    ModelFixture f;
    seeWelcome(f);
    AppModel& model = f.start();
    // No files before the start: the start writes both, so that a quit has
    // nothing to write.
    model.saveUsage();
    ASSERT_TRUE(QFileInfo::exists(VelmoraPaths::usage()));
    ASSERT_TRUE(QFileInfo::exists(VelmoraPaths::launchLog()));

    // Nothing changed since: the files are left as they are (a marker
    // written behind the model's back stays).
    const auto mark = [](const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        // Blank lines after the end are plain white space in JSON, so the marked file still
        // decodes as before.
        file.write("\n\n");
    };
    // This one returns a value, where ASSERT cannot be used, so a file that cannot be opened
    // simply counts as not marked.
    const auto marked = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) && file.readAll().endsWith("\n\n");
    };
    mark(VelmoraPaths::usage());
    mark(VelmoraPaths::launchLog());
    model.saveUsage();
    EXPECT_TRUE(marked(VelmoraPaths::usage()));
    EXPECT_TRUE(marked(VelmoraPaths::launchLog()));

    // One launch changes both the counts and the log, so the next save replaces both marked files.
    f.running->launch(QStringLiteral("com.apple.Safari"));
    model.saveUsage();
    EXPECT_EQ(UsageStore::load(VelmoraPaths::usage()), model.usage());
    EXPECT_EQ(LaunchLog::load(VelmoraPaths::launchLog()).events.size(), 1);

    // A file removed since is written again.
    QFile::remove(VelmoraPaths::launchLog());
    model.saveUsage();
    EXPECT_EQ(LaunchLog::load(VelmoraPaths::launchLog()).events.size(), 1);
}

TEST(AppModelTest, LaunchOpensTheScannedBundleAndReportsFailures) {
    ModelFixture f;
    seeWelcome(f);
    const QString notes = f.install(QStringLiteral("Notes"), QStringLiteral("com.apple.Notes"));
    AppModel& model = f.start();
    Board board = model.board();
    // The tile is renamed on the board only; the failure toast below still calls the app Notes, by
    // its own name.
    board.renames.insert(QStringLiteral("com.apple.Notes"), QStringLiteral("Jottings"));
    model.setBoard(board);

    model.launch(QStringLiteral("com.unknown"));
    // An app the scan did not find never reaches the opening call.
    EXPECT_TRUE(f.running->opened.isEmpty());

    model.launch(QStringLiteral("com.apple.Notes"));
    // The path is resolved first, because the temporary folder may itself be reached through a
    // link and the scan reports the real path.
    EXPECT_EQ(f.running->opened, QStringList({QFileInfo(notes).canonicalFilePath()}));
    EXPECT_EQ(ModelFixture::lastToast(), QString());

    f.running->openError = QStringLiteral("The file is gone.");
    model.launch(QStringLiteral("com.apple.Notes"));
    EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("Couldn't open Notes: The file is gone."));
    EXPECT_EQ(Toast::pendingFadeOut()->interval(), 3000);
}

TEST(AppModelTest, NamesForTheGridAndForAnyApp) {
    ModelFixture f;
    seeWelcome(f);
    f.install(QStringLiteral("Notes"), QStringLiteral("com.apple.Notes"));
    AppModel& model = f.start();
    Board board = model.board();
    board.renames.insert(QStringLiteral("com.gone"), QStringLiteral("Old Friend"));
    model.setBoard(board);
    // This app lies outside the scanned folders and can only be found by asking the system for its
    // bundle ID.
    f.lookup->byBundleID.insert(QStringLiteral("com.elsewhere"),
                                QStringLiteral("/Volumes/X/Elsewhere.app"));

    EXPECT_EQ(model.name(QStringLiteral("com.apple.Notes")), QStringLiteral("Notes"));
    // A rename is used even for an app that is no longer installed, so its tile keeps a readable
    // name.
    EXPECT_EQ(model.name(QStringLiteral("com.gone")), QStringLiteral("Old Friend"));
    // With neither a rename nor an app to ask, the bundle ID itself is the last resort, so the
    // name is never empty.
    EXPECT_EQ(model.name(QStringLiteral("com.none")), QStringLiteral("com.none"));
    // The name comes from the path that was found: "/Volumes/X/Elsewhere.app" gives "Elsewhere".
    EXPECT_EQ(model.displayName(QStringLiteral("com.elsewhere")), QStringLiteral("Elsewhere"));
    EXPECT_EQ(model.displayName(QStringLiteral("com.none")), QStringLiteral("com.none"));
}

// ----- Settings and what follows them ------------------------------------------------------

namespace {

/// A stand-in for the game controllers that counts the openings.
class CountingControllers : public GameControllers {
public:
    // The count is read by effects(), where a higher number means that the setting led to another
    // opening.
    int opened = 0;
    bool start() override { return true; }
    void openAttached() override { ++opened; }
    QList<Event> poll() override { return {}; }
    std::optional<QPointF> direction(int) const override { return std::nullopt; }
    int attached() const override { return 0; }
};

/// A model with every service that follows a setting, and stand-ins for
/// what they drive.
struct FollowingFixture {
    ModelFixture f;
    std::shared_ptr<FakePointerMotion> pointer = std::make_shared<FakePointerMotion>();
    PlatformScope<PointerMotion> pointerScope{pointer};
    std::shared_ptr<FakeInputTap> tap = std::make_shared<FakeInputTap>();
    PlatformScope<InputTap> tapScope{tap};
    std::shared_ptr<CountingControllers> controllers = std::make_shared<CountingControllers>();
    PlatformScope<GameControllers> controllersScope{controllers};
    RecordingServices services;
    // The fixture only makes the model and does not start it, so no start-up work is mixed into
    // the effects.
    AppModel& model = f.makeModel();

    // The body runs after the model exists. Sync needs the folder and the per-display boards need
    // a named screen, or turning on either setting would show no effect.
    FollowingFixture() {
        QDir().mkpath(f.home.file(QStringLiteral("Sync"))); // a folder to sync through
        f.screens->list = {
            {QStringLiteral("Studio Display"), QRectF(0, 0, 100, 100), QRectF(0, 0, 100, 90)}};
    }

    /// What each follower shows of its state, by name.
    QMap<QString, QString> effects() {
        const auto text = [](auto value) { return QVariant::fromValue(value).toString(); };
        LauncherController& launcher = LauncherController::shared();
        ShakeTrigger& shake = ShakeTrigger::shared();
        return {
            {"hotkeys", text(services.calls().count(QStringLiteral("registerHotkeys")))},
            {"shake",
             text(shake.monitorCount()) + Enumeration::rawValue(shake.detector().sensitivity)},
            {"habits", text(HabitCenter::shared().suggestions().size())},
            {"index", text(SpotlightIndex::shared().work().isActive())},
            {"taskbar", text(int(f.activation->policy()))},
            {"scan", text(model.scanning())},
            {"corner", text(launcher.cornerWatching())},
            {"pinch", text(launcher.pinchWatching())},
            {"launcher", text(quintptr(launcher.panel()))},
            {"icons", text(IconCache::shared().pixelSize())},
            {"layout", model.layoutDisplay().value_or(QStringLiteral("-"))},
            {"sync", text(CloudSync::shared().pullTimer().isActive())},
            {"controller", text(controllers->opened)},
            {"bridge", text(LumenperchBridge::shared().running())},
            {"updates", text(Updater::shared().timer().isActive())},
        };
    }

    // The change is made to the current record, so settings from an earlier call stay as they are.
    void set(const std::function<void(Prefs&)>& change) {
        Prefs prefs = Settings::shared().prefs();
        change(prefs);
        Settings::shared().set(prefs);
    }
};

} // namespace

// Each setting reaches exactly what follows it, once per change, and the
// record is stored on every assignment.
TEST(AppModelTest, EachSettingReachesWhatFollowsIt) {
    using Fixture = FollowingFixture;
    // One row of the table: what to set up, which settings to change, and the names from effects()
    // that must differ afterwards.
    struct Case {
        const char* name;
        /// Applied first, and followed; the effects are counted from there.
        std::function<void(Fixture&)> before;
        std::function<void(Prefs&)> change;
        QStringList effects;
    };
    const auto nothing = [](Fixture&) {};
    // The launcher's entry is the address of its panel. It has to be shown first, so that there is
    // a panel which a change of mode or cover can replace.
    const auto showLauncher = [](Fixture&) { LauncherController::shared().show(); };
    // One made-up habit gives the suggestions a count that can drop when learning is turned off or
    // habits are dismissed.
    const auto habit = [](Fixture&) {
        HabitDetector::Habit h;
        h.apps = {QStringLiteral("com.a"), QStringLiteral("com.b")};
        HabitCenter::shared().demo({h}, 0);
    };
    const auto turnOn = [](std::function<void(Prefs&)> change) {
        // The change is captured by value, because the parameter of turnOn is gone by the time the
        // returned function is called.
        return [change](Fixture& x) { x.set(change); };
    };
    const Case cases[] = {
        {"the same record", nothing, [](Prefs&) {}, {}},
        {"toggle shortcut", nothing, [](Prefs& p) { p.toggleShortcut.keyCode = 1; }, {"hotkeys"}},
        {"launcher key", nothing, [](Prefs& p) { p.f4Key = false; }, {"hotkeys"}},
        {"workspace shortcut",
         nothing,
         [](Prefs& p) {
             p.workspaceShortcuts.insert(
                 QStringLiteral("A"), Shortcut{1, Shortcut::Command, QStringLiteral("S"), false});
         },
         {"hotkeys"}},
        {"ask shortcut", nothing, [](Prefs& p) { p.askShortcut.disabled = false; }, {"hotkeys"}},
        {"time machine shortcut",
         nothing,
         [](Prefs& p) { p.timeMachineShortcut.disabled = false; },
         {"hotkeys"}},
        {"voice and its key together",
         nothing,
         [](Prefs& p) {
             // Two fields that both concern the hot keys change in one assignment, and the keys
             // must still be registered only once.
             p.voice = true;
             p.voiceShortcut.key = QStringLiteral("J");
         },
         {"hotkeys"}},
        {"shake", nothing, [](Prefs& p) { p.shakeToOpen = true; }, {"shake"}},
        {"shake needed",
         turnOn([](Prefs& p) { p.shakeToOpen = true; }),
         [](Prefs& p) { p.shakeSensitivity = ShakeDetector::Sensitivity::firm; },
         {"shake"}},
        {"habits", habit, [](Prefs& p) { p.learnHabits = false; }, {"habits"}},
        {"dismissed habits", habit, [](Prefs& p) { p.dismissedHabits = {"x"}; }, {"habits"}},
        {"search index", nothing, [](Prefs& p) { p.spotlight = false; }, {"index"}},
        {"taskbar", nothing, [](Prefs& p) { p.showInDock = false; }, {"taskbar"}},
        {"extra folders", nothing, [](Prefs& p) { p.extraFolders = {"/opt/apps"}; }, {"scan"}},
        {"hot corner", nothing, [](Prefs& p) { p.hotCorner = Prefs::Corner::topLeft; }, {"corner"}},
        {"pinch", nothing, [](Prefs& p) { p.pinch = true; }, {"pinch"}},
        {"mode", showLauncher, [](Prefs& p) { p.mode = Prefs::Mode::compact; }, {"launcher"}},
        {"cover", showLauncher, [](Prefs& p) { p.coverMenuBar = false; }, {"launcher"}},
        {"icon size", nothing, [](Prefs& p) { p.iconSize = 120; }, {"icons"}},
        {"compact icon size", nothing, [](Prefs& p) { p.compactIconSize = 100; }, {"icons"}},
        {"per-display boards", nothing, [](Prefs& p) { p.perDisplayLayouts = true; }, {"layout"}},
        {"sync on", nothing, [](Prefs& p) { p.iCloudSync = true; }, {"sync"}},
        {"sync off",
         turnOn([](Prefs& p) { p.iCloudSync = true; }),
         [](Prefs& p) { p.iCloudSync = false; },
         {"sync"}},
        {"controllers",
         turnOn([](Prefs& p) { p.gameController = false; }),
         [](Prefs& p) { p.gameController = true; },
         {"controller"}},
        {"bridge on", nothing, [](Prefs& p) { p.lumenperch = true; }, {"bridge"}},
        {"bridge off",
         turnOn([](Prefs& p) { p.lumenperch = true; }),
         [](Prefs& p) { p.lumenperch = false; },
         {"bridge"}},
        {"update checks off",
         [](Fixture&) {
             // Without a site no check would be scheduled, and the timer would be idle both before
             // and after the change.
             Updater::shared().setSite(QUrl(QStringLiteral("https://velmora.example")));
             Updater::shared().scheduleChecks();
         },
         [](Prefs& p) { p.checkUpdates = false; },
         {"updates"}},
        {"a theme's keys",
         nothing,
         [](Prefs& p) {
             // Nothing listed in effects() follows these keys, so the row expects no effect; the
             // record must be stored all the same.
             p.style = Prefs::Style::classic;
             p.rows = 3;
             p.showLabels = false;
         },
         {}},
        {"rows, lists and the rest",
         nothing,
         [](Prefs& p) {
             p.columns = 2;
             p.smartList = Prefs::SmartList::off;
             p.protectedApps.clear();
             p.closeApps = WorkspaceSession::CloseApps::keep;
         },
         {}},
        {"several followers at once",
         nothing,
         [](Prefs& p) {
             // Three followers are reached by one assignment, and each of them must pick out its
             // own part of the change.
             p.toggleShortcut.keyCode = 1;
             p.spotlight = false;
             p.showInDock = false;
         },
         {"hotkeys", "index", "taskbar"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a fresh fixture, so settings and running services from one row cannot leak
        // into the next.
        Fixture x;
        c.before(x);
        // The snapshot is taken after the row's preparation, so turning a setting on beforehand
        // does not count as an effect.
        const QMap<QString, QString> before = x.effects();
        const int writes = x.f.defaults->writes;
        Prefs prefs = Settings::shared().prefs();
        c.change(prefs);
        // The record goes through the shared settings and not through the model, so the followers
        // must be listening there.
        Settings::shared().set(prefs);

        const QMap<QString, QString> after = x.effects();
        QStringList reached;
        // The map runs through its keys in alphabetical order, so the names collected here come
        // out sorted; the expected names are sorted to match.
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            if (after.value(it.key()) != it.value())
                reached.append(it.key());
        QStringList expected = c.effects;
        expected.sort();
        EXPECT_EQ(reached, expected);
        // The hot keys are registered once, however many of their keys changed.
        EXPECT_EQ(after["hotkeys"].toInt() - before["hotkeys"].toInt(),
                  c.effects.contains(QStringLiteral("hotkeys")) ? 1 : 0);
        // Exactly one write per assignment, even for the row where the record has not changed.
        EXPECT_EQ(x.f.defaults->writes, writes + 1);
        EXPECT_EQ(Prefs::load(*x.f.defaults), prefs);
    }
}

TEST(AppModelTest, AddedFoldersAreWatchedAndScanned) {
    ModelFixture f;
    seeWelcome(f);
    AppModel& model = f.start();
    const QString extra = f.home.file(QStringLiteral("Extra"));
    // The app is already in the folder before the setting names it, so it is the settings change
    // and not a folder event that brings it in.
    f.install(QStringLiteral("Zed"), QStringLiteral("dev.zed.Zed"), {}, extra);
    Prefs prefs = model.prefs();
    prefs.extraFolders = {extra};
    Settings::shared().set(prefs);
    // The new folder is scanned in the background, and the app is known only once that scan has
    // come back.
    f.settle();
    EXPECT_TRUE(model.watchedFolders().contains(extra));
    EXPECT_TRUE(model.apps().contains(QStringLiteral("dev.zed.Zed")));
    EXPECT_EQ(topLevel(model.board()), QStringList({"dev.zed.Zed"}));
}

TEST(AppModelTest, WithoutPersistSettingsChangeInMemoryOnly) {
    FollowingFixture x;
    // Persistence is switched off before the change, so the write counter is still at zero when it
    // is checked.
    x.model.setPersist(false);
    const QMap<QString, QString> before = x.effects();
    QSignalSpy spy(&Settings::shared(), &Settings::changed);
    Prefs prefs = x.model.prefs();
    // Each of these four settings reaches a follower in the table above: the hot keys, the
    // taskbar, shaking and sync.
    prefs.f4Key = false;
    prefs.showInDock = false;
    prefs.shakeToOpen = true;
    prefs.iCloudSync = true;
    x.model.setPrefs(prefs);
    // Listeners still hear of the change and the model shows the new record; only storing it and
    // acting on it are left out.
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(x.model.prefs(), prefs);
    EXPECT_EQ(x.f.defaults->writes, 0);
    EXPECT_EQ(x.effects(), before);
}

TEST(AppModelTest, SharedIsOnlyTheInstalledModelAndCallbacksKeepTheirOwn) {
    // Without a model installed nothing is built behind the caller's back,
    // neither a model nor one of its services.
    EXPECT_THROW(AppModel::shared(), std::logic_error);
    EXPECT_THROW(Grid::shared(), std::logic_error);
    EXPECT_THROW(AppCatalog::shared(), std::logic_error);
    EXPECT_THROW(Hotkeys::shared(), std::logic_error);
    EXPECT_THROW(ModelCommands::shared(), std::logic_error);
    EXPECT_THROW(SetupAdoption::shared(), std::logic_error);

    ModelFixture f;
    AppModel& first = f.makeModel();
    EXPECT_EQ(&AppModel::shared(), &first);
    EXPECT_EQ(&Grid::shared(), &first.grid());
    EXPECT_EQ(&AppCatalog::shared(), &first.catalog());
    {
        // A launch heard by the first model is recorded there, even while
        // another model is the shared one.
        f.start(); // the start-up scan arrives before the launch observer starts
        // This second model is made but never started, so it does not listen for launches itself.
        AppModel other;
        // The scope makes the second model the shared one until the closing brace, after which the
        // first is back, as the last checks show.
        const AppModelScope scope(other);
        EXPECT_EQ(&AppModel::shared(), &other);
        // The services reached without the model are the installed one's.
        EXPECT_EQ(&Grid::shared(), &other.grid());
        EXPECT_EQ(&AppCatalog::shared(), &other.catalog());
        EXPECT_EQ(&Hotkeys::shared(), &other.hotkeys());
        // The model is itself the commands object and the adoption object. The cast picks the
        // matching base part, whose address may differ from that of the whole model.
        EXPECT_EQ(&ModelCommands::shared(), static_cast<ModelCommands*>(&other));
        EXPECT_EQ(&SetupAdoption::shared(), static_cast<SetupAdoption*>(&other));
        // Asking with a model given answers from that model, no matter which one is shared at the
        // moment.
        EXPECT_EQ(&Hotkeys::of(first), &first.hotkeys());
        EXPECT_EQ(&ModelCommands::of(first), static_cast<ModelCommands*>(&first));
        EXPECT_EQ(&SetupAdoption::of(first), static_cast<SetupAdoption*>(&first));
        // The observer was registered by the first model's start and stays bound to it. Had it
        // looked up the shared model when called, the event would land in the second one's log.
        f.running->launch(QStringLiteral("com.example.heard"));
        EXPECT_EQ(first.launchLog().events.size(), 1);
        EXPECT_TRUE(other.launchLog().events.isEmpty());
    }
    EXPECT_EQ(&AppModel::shared(), &first);
    EXPECT_EQ(&Grid::shared(), &first.grid());
}
