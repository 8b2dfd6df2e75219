// The settings' Apps tab on a model fixture: hidden and renamed apps with
// Show and Reset, the 90-day list, the extra folders and the update rows.

#include "settings/AppsTab.h"

#include "core/host/VelmoraPaths.h"
#include "platform/Clipboard.h"
#include "platform/PackageUpdates.h"
#include "platform/ProcessRunner.h"
#include "settings/SettingsTabTestSupport.h"
#include "support/FakeDesktopServices.h"
#include "support/FakeServices.h"
#include "support/ModelFixture.h"
#include "support/Wait.h"
#include "system/AppUpdateCheck.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace velmora::test;

// Gives each test its own model fixture, as GoogleTest makes a new object of this class for every
// test. A test either goes through start() or, when it needs other folders, installs apps itself
// and then calls f.start().
class AppsTabTest : public ::testing::Test {
protected:
    /// Installs the apps and starts the model.
    AppModel& start(const QList<std::pair<QString, QString>>& apps) {
        // The apps are installed before the model starts, and the tests read the tab right after
        // start() without waiting for a scan.
        for (const auto& [name, id] : apps)
            f.install(name, id);
        return f.start();
    }
    // Fails the test when the button is missing. ASSERT_NE leaves just this helper, so the
    // caller's next lines still run after such a failure.
    static void click(QAbstractButton* button) {
        ASSERT_NE(button, nullptr);
        button->click();
    }

    ModelFixture f;
};

// The tab is made once and stays up through the whole test, so each list has to follow the model's
// changes by itself. Rows are looked up again before every click, because a change can replace
// them.
TEST_F(AppsTabTest, HiddenAndRenamedAppsAreListedByBundleIDAndComeBackWithTheirHistoryReason) {
    AppModel& m = start({{QStringLiteral("Beta"), QStringLiteral("com.b.beta")},
                         {QStringLiteral("Alpha"), QStringLiteral("com.a.alpha")},
                         {QStringLiteral("Safari"), QStringLiteral("com.apple.Safari")}});
    AppsTab tab(Settings::shared(), m.catalog(), m.grid(), m.navigation());
    EXPECT_EQ(rowTexts(tab, QStringLiteral("hiddenApp")), QStringList());
    // An empty list shows a notice in place of its rows.
    EXPECT_NE(labelNamed(tab, QStringLiteral("notice")), nullptr);

    // Hidden on the grid (one of them no longer installed): listed at once.
    m.hide({QStringLiteral("org.gone.app")});
    m.hide({QStringLiteral("com.b.beta")});
    m.hide({QStringLiteral("com.a.alpha")});
    // The rows are in name order, not in the order of hiding, which was org.gone.app, Beta, Alpha.
    // An app that is not installed has no name to show, so its row carries the bundle ID.
    EXPECT_EQ(rowTexts(tab, QStringLiteral("hiddenApp")),
              (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"),
                           QStringLiteral("org.gone.app")}));
    // Each change a second after the last, so that the history's order is known.
    f.clock->advance(1);
    click(buttonIn(rowsNamed(tab, QStringLiteral("hiddenApp"))[0], QStringLiteral("showButton")));
    EXPECT_FALSE(m.board().hidden.contains(QStringLiteral("com.a.alpha")));
    EXPECT_EQ(historyReasons(m).value(0), QStringLiteral("Showed Alpha"));
    f.clock->advance(1);
    // With Alpha gone the rows are Beta and org.gone.app, so index 1 is the app that is not
    // installed. Showing it works all the same, and the history names it by its ID.
    click(buttonIn(rowsNamed(tab, QStringLiteral("hiddenApp"))[1], QStringLiteral("showButton")));
    EXPECT_EQ(historyReasons(m).value(0), QStringLiteral("Showed org.gone.app"));
    EXPECT_EQ(rowTexts(tab, QStringLiteral("hiddenApp")), QStringList{QStringLiteral("Beta")});

    // Safari is renamed first but listed second, so the rows do not follow the order of the
    // renames. Each row gives the installed name and then the new one.
    m.rename(QStringLiteral("com.apple.Safari"), QStringLiteral("Web"));
    m.rename(QStringLiteral("com.a.alpha"), QStringLiteral("First"));
    EXPECT_EQ(rowTexts(tab, QStringLiteral("renamedApp")),
              (QStringList{QStringLiteral("Alpha → First"), QStringLiteral("Safari → Web")}));
    f.clock->advance(1);
    // Index 1 is the Safari row. A reset brings back the installed name and enters the history as
    // a rename, without a reason of its own.
    click(buttonIn(rowsNamed(tab, QStringLiteral("renamedApp"))[1], QStringLiteral("resetButton")));
    EXPECT_EQ(m.name(QStringLiteral("com.apple.Safari")), QStringLiteral("Safari"));
    EXPECT_EQ(historyReasons(m).value(0), QStringLiteral("Renamed Safari"));
    // The clock is not advanced here, since the history's order is not looked at again.
    click(buttonIn(rowsNamed(tab, QStringLiteral("renamedApp"))[0], QStringLiteral("resetButton")));
    EXPECT_TRUE(rowTexts(tab, QStringLiteral("renamedApp")).isEmpty());
    // QStringList::contains compares whole strings, so one of the visible notices has to read
    // exactly "None".
    EXPECT_TRUE(rowTexts(tab, QStringLiteral("notice")).contains(QStringLiteral("None")));
}

// Eight apps cover the cases: a launch before the cutoff, one exactly on it, a recent one, no
// record at all, two sources that disagree, two apps without an uninstall button, and one in the
// system folder. Four of them end up in the list.
TEST_F(AppsTabTest, AppsNotOpenedForMoreThanNinetyDaysByTheLaunchesVelmoraSaw) {
    f.install(QStringLiteral("Old"), QStringLiteral("com.x.old"));
    f.install(QStringLiteral("Edge"), QStringLiteral("com.x.edge"));
    f.install(QStringLiteral("Fresh"), QStringLiteral("com.x.fresh"));
    f.install(QStringLiteral("Never"), QStringLiteral("com.x.never"));
    f.install(QStringLiteral("Logged"), QStringLiteral("com.x.logged"));
    f.install(QStringLiteral("Apple"), QStringLiteral("com.apple.thing"));
    f.install(QStringLiteral("Own"), QStringLiteral("com.zorvane.velmora"));
    // Core has no record of a launch either, yet it is not among the four apps found: it lies in
    // the system's own applications folder.
    f.install(QStringLiteral("Core"), QStringLiteral("com.x.core"), {},
              f.home.systemRoot() + QStringLiteral("/System/Applications"));
    AppModel& m = f.start();
    // The dates are counted from the fixture's clock, not the machine's. With a running clock the
    // Edge record would slip past the cutoff while the test runs.
    const QDateTime now = f.clock->now();
    // This is 90 × 86400 = 7,776,000 seconds back. The Edge app's launch lies exactly here and is
    // not listed, so an app has to be older than the cutoff to count as unused.
    const QDateTime cutoff = now.addSecs(-90LL * 86400);
    UsageStore usage;
    usage.record(QStringLiteral("com.x.old"), cutoff.addSecs(-86400));
    usage.record(QStringLiteral("com.x.edge"), cutoff);
    usage.record(QStringLiteral("com.x.fresh"), now.addSecs(-86400));
    // An old usage date, but a recent launch in the log: the later counts.
    usage.record(QStringLiteral("com.x.logged"), cutoff.addSecs(-86400 * 30));
    m.setUsage(usage);
    LaunchLog log;
    // The usage record puts Logged at 120 days ago and this entry at one hour ago. The app must
    // stay off the list, which it does only if the later of the two dates is taken.
    log.record(QStringLiteral("com.x.logged"), now.addSecs(-3600), std::nullopt);
    m.setLaunchLog(log);

    AppsTab tab(Settings::shared(), m.catalog(), m.grid(), m.navigation());
    // Making the tab does not search for unused apps. The list is filled on the button's click,
    // and it is complete when the click returns, so no wait is needed.
    EXPECT_TRUE(rowsNamed(tab, QStringLiteral("unusedApp")).isEmpty());
    click(tab.findChild<QAbstractButton*>(QStringLiteral("findUnused")));
    ASSERT_TRUE(tab.loadedUnused());
    QStringList ids;
    for (const auto& [app, date] : tab.unused())
        ids.append(app.bundleID);
    // Without a record first (in no set order), then the oldest.
    ASSERT_EQ(ids.size(), 4);
    EXPECT_EQ(ids.last(), QStringLiteral("com.x.old"));
    // The range leaves out the last ID, which was checked above. The three others have no date to
    // sort by, so they are compared as a set.
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end() - 1),
              (QSet<QString>{QStringLiteral("com.x.never"), QStringLiteral("com.apple.thing"),
                             QStringLiteral("com.zorvane.velmora")}));

    const QList<QWidget*> rows = rowsNamed(tab, QStringLiteral("unusedApp"));
    ASSERT_EQ(rows.size(), 4);
    for (QWidget* row : rows) {
        const QString text = rowText(row);
        SCOPED_TRACE(text.toStdString());
        EXPECT_NE(buttonIn(row, QStringLiteral("hideButton")), nullptr);
        const bool own =
            text.startsWith(QStringLiteral("Apple")) || text.startsWith(QStringLiteral("Own"));
        // The two rows that start with "Apple" and "Own" can be hidden but not uninstalled; Old
        // and Never offer both. The comparison demands the button's absence as strictly as its
        // presence.
        EXPECT_EQ(buttonIn(row, QStringLiteral("uninstallButton")) != nullptr, !own);
        if (text.startsWith(QStringLiteral("Old")))
            EXPECT_TRUE(text.contains(QStringLiteral("Last opened")));
        else
            EXPECT_TRUE(text.contains(QStringLiteral("No record of it being opened")));
    }
    // Hiding leaves the list as it was.
    click(buttonIn(rows.last(), QStringLiteral("hideButton")));
    // The last row belongs to com.x.old, as the rows follow the order of unused().
    EXPECT_TRUE(m.board().hidden.contains(QStringLiteral("com.x.old")));
    EXPECT_EQ(rowsNamed(tab, QStringLiteral("unusedApp")).size(), 4);

    // With every app opened lately the list says so.
    UsageStore all;
    // Every app of the model gets a record, also those that had none, because a single app without
    // one would keep the list from being empty.
    for (const QString& id : m.apps().keys())
        all.record(id, now);
    m.setUsage(all);
    // The list is a result of the last search, so the new usage data shows up after another
    // loadUnused().
    tab.loadUnused();
    EXPECT_TRUE(rowsNamed(tab, QStringLiteral("unusedApp")).isEmpty());
    EXPECT_TRUE(rowTexts(tab, QStringLiteral("notice"))
                    .contains(QStringLiteral("Every app was opened in the last 90 days.")));
}

// Follows one folder through a cancelled dialog, an addition, a repeated addition and its removal.
// The preference changes at once in each step, while the apps follow later and have to be waited
// for.
TEST_F(AppsTabTest, AnExtraFolderIsAddedOnceAndItsAppsComeAndGoWithIt) {
    AppModel& m = start({{QStringLiteral("Alpha"), QStringLiteral("com.a.alpha")}});
    const QString extra = f.home.file(QStringLiteral("MoreApps"));
    // Installed after the model has started and outside the folders it searches, so the count
    // below is still one app.
    f.install(QStringLiteral("Extra"), QStringLiteral("com.e.extra"), {}, extra);
    AppsTab tab(Settings::shared(), m.catalog(), m.grid(), m.navigation());
    // Finds the label anew at each call and relies on the app count being the tab's last caption.
    // A caption added after it would be read instead.
    const auto count = [&] {
        return tab.findChildren<QLabel*>(QStringLiteral("caption")).last()->text();
    };
    EXPECT_TRUE(count().endsWith(QStringLiteral("1 apps found.")));

    // One answer for each of the three dialogs, in the order they are opened: cancelled, the
    // folder, and the same folder with a trailing slash.
    f.dialogs->folderAnswers = {std::nullopt, extra, extra + QStringLiteral("/")};
    tab.addFolder(); // cancelled
    EXPECT_TRUE(m.prefs().extraFolders.isEmpty());
    click(tab.findChild<QAbstractButton*>(QStringLiteral("addFolder")));
    f.settle();
    tab.addFolder(); // the same folder again
    // The third answer differs from the second by its slash alone. It must be recognised as the
    // same folder, so one entry without the slash remains.
    EXPECT_EQ(m.prefs().extraFolders, QStringList{extra});
    ASSERT_TRUE(waitUntil([&] { return m.apps().contains(QStringLiteral("com.e.extra")); }));
    EXPECT_EQ(rowTexts(tab, QStringLiteral("extraFolder")), QStringList{extra});
    EXPECT_TRUE(count().endsWith(QStringLiteral("2 apps found.")));

    click(
        buttonIn(rowsNamed(tab, QStringLiteral("extraFolder"))[0], QStringLiteral("removeFolder")));
    EXPECT_TRUE(m.prefs().extraFolders.isEmpty());
    // Removing the folder takes its app out of the model as well, once the model has searched
    // again.
    ASSERT_TRUE(waitUntil([&] { return !m.apps().contains(QStringLiteral("com.e.extra")); }));
    EXPECT_TRUE(rowsNamed(tab, QStringLiteral("extraFolder")).isEmpty());
    EXPECT_TRUE(count().endsWith(QStringLiteral("1 apps found.")));
}

/// Homebrew with one outdated cask whose token needs quoting.
class OneCask : public ProcessRunner {
public:
    // Answers every program name with the same path, so the check takes brew to be installed.
    std::optional<QString> find(const QString&) const override { return QStringLiteral("/x/brew"); }
    bool startDetached(const QString&, const QStringList&) override { return false; }
    void run(const Request&, Done done) override {
        // The answer is posted to the event loop and not given inside run(). Without that the
        // check would be over before click() returned, and the test could not see the button's
        // "Checking…" state.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [done = std::move(done)] {
                done(
                    {Result::Ending::exited, 0,
                     R"({"casks":[{"name":"odd name","installed_versions":["1"],"current_version":"2"}]})"});
            },
            Qt::QueuedConnection);
    }
};

TEST_F(AppsTabTest, TheUpdateSectionShowsTheCheckAndCopiesAQuotedBrewCommand) {
    AppModel& m = start({});
    // The replacements are declared before the tab, so they are destroyed after it and the tab
    // does not outlive the services it uses.
    PlatformScope<ProcessRunner> runner(std::make_shared<OneCask>());
    auto clipboard = std::make_shared<FakeClipboard>();
    PlatformScope<Clipboard> clipboardScope(clipboard);
    AppsTab tab(Settings::shared(), m.catalog(), m.grid(), m.navigation());
    QAbstractButton* check = tab.findChild<QAbstractButton*>(QStringLiteral("checkUpdates"));
    ASSERT_NE(check, nullptr);
    check->click();
    // Seen between the click and the queued answer, which arrives when waitUntil() runs the event
    // loop.
    EXPECT_EQ(check->text(), QStringLiteral("Checking…"));
    EXPECT_FALSE(check->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return tab.updates().checked(); }));
    EXPECT_TRUE(check->isEnabled());
    EXPECT_EQ(labelNamed(tab, QStringLiteral("updateStatus"))->text(), QStringLiteral("1 update"));
    const QList<QWidget*> rows = rowsNamed(tab, QStringLiteral("updateRow"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rowText(rows[0]), QStringLiteral("odd name | 1 → 2"));
    click(buttonIn(rows[0], QStringLiteral("copyBrew")));
    // The token contains a space, which a shell would take as the end of the argument, so the
    // copied command puts it in single quotes.
    EXPECT_EQ(clipboard->text(), QStringLiteral("brew upgrade --cask 'odd name'"));
    EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("Copied: paste it in a terminal"));
}

// A packaged app's update row offers the desktop's way: its software centre
// at the package where one is installed (Discover first on Plasma), else an
// update through the package service, which asks for the authorization.
TEST_F(AppsTabTest, APackageRowOffersTheSoftwareCentreOrAnUpdate) {
    AppModel& m = start({});
    auto packages = std::make_shared<ScriptedPackages>();
    PlatformScope<PackageUpdates> packagesScope(packages);
    // The installed version comes before the new one. The last string is the ID that the package
    // service gets back when the update is started.
    packages->answer = std::vector<PackageUpdates::Update>{
        {QStringLiteral("editor-pkg"),
         QStringLiteral("2.3"),
         QStringLiteral("2.4"),
         {QStringLiteral("/usr/share/applications/editor.desktop")},
         QStringLiteral("editor-pkg;2.4;amd64;main")}};
    QHash<QString, InstalledApp> apps = m.apps();
    // The app is put into the model by hand, with the same desktop file as its path that the
    // update lists.
    apps.insert(QStringLiteral("editor"),
                {QStringLiteral("editor"), QStringLiteral("Editor"),
                 QStringLiteral("/usr/share/applications/editor.desktop")});
    m.setApps(apps);
    auto programs = std::make_shared<FakePrograms>();
    PlatformScope<ProcessRunner> runner(programs);
    // An empty `started` means that no program may be launched and that the update goes through
    // the package service.
    struct Case {
        const char* name;
        QStringList installed;
        const char* desktop;
        const char* button;
        const char* text;
        std::pair<QString, QStringList> started;
    };
    // The first two cases have both software centres installed and differ in the desktop, so the
    // desktop decides. GNOME Software is opened at the package, Discover in its update mode.
    const Case cases[] = {
        {"GNOME Software",
         {"gnome-software", "plasma-discover"},
         "GNOME",
         "softwareCentre",
         "Show in Software",
         {"/usr/bin/gnome-software", {"--details-pkg=editor-pkg"}}},
        {"Discover on Plasma",
         {"gnome-software", "plasma-discover"},
         "KDE",
         "softwareCentre",
         "Show in Discover",
         {"/usr/bin/plasma-discover", {"--mode", "update"}}},
        {"none: the package service", {}, "GNOME", "updatePackage", "Update", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        programs->installed = c.installed;
        // The fake is shared by all cases, so the starts of the case before are cleared to let the
        // size of one hold.
        programs->started.clear();
        // Set before the tab is made and put back at the end of each pass.
        EnvScope desktop("XDG_CURRENT_DESKTOP", c.desktop);
        AppsTab tab(Settings::shared(), m.catalog(), m.grid(), m.navigation());
        click(tab.findChild<QAbstractButton*>(QStringLiteral("checkUpdates")));
        ASSERT_TRUE(waitUntil([&] { return tab.updates().checked(); }));
        const QList<QWidget*> rows = rowsNamed(tab, QStringLiteral("updateRow"));
        ASSERT_EQ(rows.size(), 1);
        QAbstractButton* action = buttonIn(rows[0], QString::fromUtf8(c.button));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QString::fromUtf8(c.text));
        click(action);
        if (!c.started.first.isEmpty()) {
            ASSERT_EQ(programs->started.size(), 1);
            EXPECT_EQ(programs->started[0], c.started);
            EXPECT_TRUE(packages->updated.isEmpty());
            continue;
        }
        // The row says the update is under way, then goes once installed.
        const QList<QWidget*> busy = rowsNamed(tab, QStringLiteral("updateRow"));
        // The row is looked up again after the click, as the button held in `action` may belong to
        // a row that has been replaced.
        ASSERT_EQ(busy.size(), 1);
        QAbstractButton* updating = buttonIn(busy[0], QStringLiteral("updatePackage"));
        EXPECT_EQ(updating->text(), QStringLiteral("Updating…"));
        EXPECT_FALSE(updating->isEnabled());
        ASSERT_TRUE(waitUntil([&] { return tab.updates().found().empty(); }));
        // The service is given the full package ID, not the bare name editor-pkg.
        EXPECT_EQ(packages->updated, QStringList{QStringLiteral("editor-pkg;2.4;amd64;main")});
        EXPECT_TRUE(rowsNamed(tab, QStringLiteral("updateRow")).isEmpty());
    }
}

} // namespace
} // namespace velmora
