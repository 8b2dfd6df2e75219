#include "app/AppModel.h"

#include "core/base/FileIO.h"
#include "core/grid/BoardStore.h"
#include "core/host/VelmoraPaths.h"
#include "platform/local/GioDesktopApps.h"
#include "platform/local/LocalFolderWatcher.h"
#include "shell/WindowManager.h"
#include "support/CountingBundleReader.h"
#include "support/ModelFixture.h"
#include "support/Wait.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>

using namespace velmora;
using namespace velmora::test;

namespace {

void seeWelcome(ModelFixture& f) {
    Prefs prefs;
    prefs.hasSeenWelcome = true;
    Prefs::save(prefs, *f.defaults);
}

QStringList sortedKeys(const QHash<QString, InstalledApp>& apps) {
    QStringList keys = apps.keys();
    keys.sort();
    return keys;
}

/// Lets every scan still on a worker end and its result be delivered.
void drainScans() {
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
}

class AppModelScanTest : public ::testing::Test {
protected:
    ModelFixture f;
    std::shared_ptr<CountingBundleReader> reader = std::make_shared<CountingBundleReader>();
    PlatformScope<BundleReader> readerScope{reader};
};

} // namespace

TEST_F(AppModelScanTest, StartAndRescanOpenEachBundleOnce) {
    seeWelcome(f);
    f.install(QStringLiteral("Xcode"), QStringLiteral("com.apple.dt.Xcode"),
              QStringLiteral("public.app-category.developer-tools"));
    f.install(QStringLiteral("Tower"), QStringLiteral("com.fournova.Tower"),
              QStringLiteral("public.app-category.developer-tools"));
    // "Utilities" is scanned as a root and as a subfolder of "/Applications".
    f.install(QStringLiteral("Terminal"), QStringLiteral("com.apple.Terminal"), {},
              f.applications() + QStringLiteral("/Utilities"));
    const auto everyBundleOnce = [&](int bundles) {
        const auto opened = reader->opened();
        EXPECT_EQ(opened.size(), bundles);
        for (auto it = opened.cbegin(); it != opened.cend(); ++it)
            EXPECT_EQ(it.value(), 1) << it.key().toStdString();
    };

    // A first run: scan, category folders and keywords from one read each.
    AppModel& model = f.start();
    EXPECT_EQ(model.apps().size(), 3);
    ASSERT_EQ(model.board().tiles.size(), 2u);
    EXPECT_FALSE(model.keywords().value(QStringLiteral("com.apple.dt.Xcode")).isEmpty());
    everyBundleOnce(3);

    // A rescan that adds an app: scan, reconcile and keywords, one read each.
    reader->reset();
    f.install(QStringLiteral("Chess"), QStringLiteral("com.apple.Chess"), {},
              f.applications() + QStringLiteral("/Games"));
    f.rescan();
    EXPECT_TRUE(model.apps().contains(QStringLiteral("com.apple.Chess")));
    EXPECT_EQ(historyReasons(model), QStringList({"Apps changed"}));
    everyBundleOnce(4);
}

TEST_F(AppModelScanTest, StartUpGoesOnWhenTheScanArrivesAndARescanDoesNotWait) {
    seeWelcome(f);
    const QString notes = f.install(QStringLiteral("Notes"), QStringLiteral("com.apple.Notes"));
    f.start();
    const Board stored = f.model().board();

    // Second start: the stored board is in place at once, the rest waits.
    reader->holdNextOpen(notes);
    AppModel& model = f.makeModel();
    model.start();
    reader->waitUntilHeld();
    EXPECT_TRUE(model.scanning());
    EXPECT_EQ(model.board(), stored);
    EXPECT_TRUE(model.apps().isEmpty());
    EXPECT_EQ(model.minuteTimer(), nullptr);
    model.reconcile(std::nullopt); // nothing is known yet: the board stays
    EXPECT_EQ(model.board(), stored);

    reader->release();
    f.settle();
    EXPECT_FALSE(model.scanning());
    EXPECT_EQ(sortedKeys(model.apps()), QStringList({"com.apple.Notes"}));
    EXPECT_NE(model.minuteTimer(), nullptr);

    // A rescan returns at once and the result comes later.
    f.install(QStringLiteral("Maps"), QStringLiteral("com.apple.Maps"));
    reader->holdNextOpen(notes);
    model.rescan();
    reader->waitUntilHeld();
    EXPECT_TRUE(model.scanning());
    EXPECT_FALSE(model.apps().contains(QStringLiteral("com.apple.Maps")));
    reader->release();
    f.settle();
    EXPECT_TRUE(model.apps().contains(QStringLiteral("com.apple.Maps")));
}

TEST_F(AppModelScanTest, AResultOvertakenByALaterScanIsDropped) {
    seeWelcome(f);
    const QString extra = f.home.file(QStringLiteral("More Apps"));
    const QString notes = f.install(QStringLiteral("Notes"), QStringLiteral("com.apple.Notes"));
    f.install(QStringLiteral("Chess"), QStringLiteral("com.apple.Chess"), {}, extra);
    Prefs prefs;
    prefs.hasSeenWelcome = true;
    prefs.extraFolders = {extra};
    Prefs::save(prefs, *f.defaults);
    AppModel& model = f.start();
    ASSERT_EQ(sortedKeys(model.apps()), QStringList({"com.apple.Chess", "com.apple.Notes"}));

    // An older scan still sees the extra folder; it is held on its worker
    // while the folder leaves the settings and a newer scan finishes.
    reader->holdNextOpen(notes);
    model.rescan();
    reader->waitUntilHeld();
    Prefs without = model.prefs();
    without.extraFolders.clear();
    model.setPrefs(without);
    QSignalSpy scanned(&model.catalog(), &AppCatalog::scanned);
    f.settle();
    EXPECT_EQ(scanned.size(), 1);
    EXPECT_EQ(sortedKeys(model.apps()), QStringList({"com.apple.Notes"}));

    // The older result arrives last and changes nothing.
    reader->release();
    drainScans();
    EXPECT_EQ(scanned.size(), 1);
    EXPECT_EQ(sortedKeys(model.apps()), QStringList({"com.apple.Notes"}));
    EXPECT_EQ(historyReasons(model), QStringList({"Apps changed"}));
}

TEST_F(AppModelScanTest, WatchesSubfoldersAndRootsThatAppearLater) {
    seeWelcome(f);
    f.install(QStringLiteral("Chess"), QStringLiteral("com.apple.Chess"), {},
              f.applications() + QStringLiteral("/Games"));
    AppModel& model = f.start();
    const QString games = f.applications() + QStringLiteral("/Games");
    const QString userApps = f.home.file(QStringLiteral("Applications"));
    EXPECT_TRUE(model.watchedFolders().contains(games));
    // The user's own folder does not exist: the home folder is watched for it.
    EXPECT_FALSE(model.watchedFolders().contains(userApps));
    EXPECT_TRUE(model.watchedFolders().contains(f.home.path()));

    // An app moved out of the subfolder is noticed there.
    QDir(games).removeRecursively();
    QDir().mkpath(games);
    EXPECT_EQ(f.watcher->fire(games), 1);
    ASSERT_TRUE(model.rescanTimer().isActive());
    fireTimer(model.rescanTimer());
    f.settle();
    EXPECT_FALSE(model.apps().contains(QStringLiteral("com.apple.Chess")));

    // Other changes in the home folder are no reason to rescan.
    QDir().mkpath(f.home.file(QStringLiteral("Documents")));
    f.watcher->fire(f.home.path());
    EXPECT_FALSE(model.rescanTimer().isActive());

    // The user's folder appears with an app in it: rescanned and watched.
    f.install(QStringLiteral("Zed"), QStringLiteral("dev.zed.Zed"), {}, userApps);
    f.watcher->fire(f.home.path());
    ASSERT_TRUE(model.rescanTimer().isActive());
    fireTimer(model.rescanTimer());
    f.settle();
    EXPECT_TRUE(model.apps().contains(QStringLiteral("dev.zed.Zed")));
    EXPECT_TRUE(model.watchedFolders().contains(userApps));
    EXPECT_EQ(f.watcher->live().count(games), 1); // kept, not doubled
}

TEST_F(AppModelScanTest, ARealInstallIntoASubfolderStartsTheRescan) {
    PlatformScope<FolderWatcher> realWatcher(std::make_shared<LocalFolderWatcher>());
    seeWelcome(f);
    const QString games = f.applications() + QStringLiteral("/Games");
    QDir().mkpath(games);
    AppModel& model = f.start();
    ASSERT_TRUE(model.watchedFolders().contains(games));

    f.install(QStringLiteral("Chess"), QStringLiteral("com.apple.Chess"), {}, games);
    // The file system's notice arrives through the event loop.
    ASSERT_TRUE(waitUntil([&] { return model.rescanTimer().isActive(); }));
    fireTimer(model.rescanTimer());
    f.settle();
    EXPECT_TRUE(model.apps().contains(QStringLiteral("com.apple.Chess")));
}

// Folders of desktop entries that do not exist at start are waited for from
// the nearest folder above them, however deep the missing part is, and
// watched as soon as they appear.
TEST_F(AppModelScanTest, EntryFoldersMadeAfterStartAreFollowed) {
    PlatformScope<FolderWatcher> realWatcher(std::make_shared<LocalFolderWatcher>());
    PlatformScope<DesktopApps> entries(
        std::make_shared<GioDesktopApps>(std::chrono::milliseconds(0)));
    // TempHome puts both back.
    const QString system = f.home.file(QStringLiteral("system"));
    qputenv("XDG_DATA_DIRS", (system + QStringLiteral("/data")).toUtf8());
    const QString user = f.home.file(QStringLiteral("user"));
    qputenv("XDG_DATA_HOME", user.toUtf8());
    seeWelcome(f);
    AppModel& model = f.start();
    const auto write = [](const QString& folder, const char* name) {
        ASSERT_TRUE(FileIO::writeAtomically(
            folder + QStringLiteral("/%1.desktop").arg(QLatin1String(name)),
            QByteArray("[Desktop Entry]\nType=Application\nExec=true\nName=") + name + "\n"));
    };
    const auto rescanned = [&] {
        if (!waitUntil([&] { return model.rescanTimer().isActive(); }))
            return false;
        fireTimer(model.rescanTimer());
        f.settle();
        return true;
    };

    // The user's folder, right below a folder that exists.
    ASSERT_TRUE(QFileInfo(user).isDir()); // the app keeps its own files there
    ASSERT_TRUE(QDir().mkpath(user + QStringLiteral("/applications")));
    write(user + QStringLiteral("/applications"), "first");
    ASSERT_TRUE(rescanned());
    EXPECT_TRUE(model.apps().contains(QStringLiteral("first")));

    // A system folder two levels down: the watch follows the first level,
    // then the rest appears at once.
    ASSERT_TRUE(QDir().mkpath(system));
    ASSERT_TRUE(waitUntil([&] { return model.watchedFolders().contains(system); }));
    EXPECT_FALSE(model.rescanTimer().isActive());
    ASSERT_TRUE(QDir().mkpath(system + QStringLiteral("/data/applications")));
    write(system + QStringLiteral("/data/applications"), "second");
    ASSERT_TRUE(rescanned());
    EXPECT_TRUE(model.apps().contains(QStringLiteral("second")));

    // Both are watched now: a later entry is noticed.
    ASSERT_TRUE(waitUntil([&] {
        return model.watchedFolders().contains(user + QStringLiteral("/applications")) &&
               model.watchedFolders().contains(system + QStringLiteral("/data/applications"));
    }));
    write(user + QStringLiteral("/applications"), "third");
    ASSERT_TRUE(rescanned());
    EXPECT_TRUE(model.apps().contains(QStringLiteral("third")));
}

TEST_F(AppModelScanTest, ARescanSavesInTheBackgroundInOrderAndNothingIsLost) {
    seeWelcome(f);
    f.install(QStringLiteral("Notes"), QStringLiteral("com.apple.Notes"));
    AppModel& model = f.start();
    const auto onDisk = [] {
        return BoardStore(VelmoraPaths::layout(), VelmoraPaths::layoutHistory(), 60).load();
    };

    // The rescan's save and a user's edit right after it: the edit is
    // written after the rescan's board, each with its history entry.
    f.install(QStringLiteral("Maps"), QStringLiteral("com.apple.Maps"));
    f.rescan();
    f.clock->advance(1);
    Board edited = model.board();
    std::reverse(edited.tiles.begin(), edited.tiles.end());
    model.setBoard(edited);
    model.saveBoard(QStringLiteral("Moved"));
    EXPECT_EQ(onDisk(), edited);
    EXPECT_EQ(historyReasons(model), QStringList({"Moved", "Apps changed"}));

    // A rescan's save still on the writer when the model ends is written.
    f.install(QStringLiteral("Chess"), QStringLiteral("com.apple.Chess"));
    f.rescan();
    const Board rescanned = model.board();
    ASSERT_NE(rescanned, edited);
    f.makeModel();
    EXPECT_EQ(onDisk(), rescanned);

    // A failure shows the toast of every failed save once it is known.
    AppModel& next = f.start();
    ASSERT_TRUE(QDir(VelmoraPaths::support()).removeRecursively());
    ASSERT_TRUE(FileIO::writeAtomically(VelmoraPaths::support(), QByteArray("x")));
    f.clearToast();
    f.install(QStringLiteral("Maps 2"), QStringLiteral("com.apple.Maps2"));
    f.rescan();
    next.flushSaves();
    QCoreApplication::processEvents();
    EXPECT_TRUE(ModelFixture::lastToast().startsWith(QStringLiteral("Couldn't save the layout: ")))
        << ModelFixture::lastToast().toStdString();
}
