/*
 * Checks the program's windows, which WindowManager keeps at most one of per ID. Most tests open
 * them through AppModel, as the program does, then look at the window and its content through
 * WindowManager. They cover reuse and replacement, titles and sizes, frames stored in the defaults
 * and restored from there, and tabs or selections handed to a window that is already open. The
 * windows and launcher are shared, so the fixture closes them before the model goes. The last two
 * tests concern AppModel alone: the login item and demo data.
 */
#include "shell/WindowManager.h"

#include "core/base/UnsavedWork.h"
#include "core/host/VelmoraPaths.h"
#include "launcher/LauncherController.h"
#include "modes/StandIns.h"
#include "settings/SettingsView.h"
#include "support/FakeDesktopServices.h"
#include "support/ModelFixture.h"
#include "support/Wait.h"
#include "workspacesview/WorkspacesView.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::ModelFixture;
using ID = WindowManager::ID;

/// Everything the window tests need: a model fixture, closing whatever the
/// test left open while the model is still installed.
struct Windows : ModelFixture {
    // This body runs before the ModelFixture destructor. That order is needed because closing the
    // welcome window can still change the preferences.
    ~Windows() {
        // Closing an ID that is not open does nothing, so the list needs no check first. An ID
        // added to WindowManager belongs here too if a test opens it.
        for (const ID id :
             {ID::welcome, ID::settings, ID::workspaces, ID::uninstall, ID::timeMachine})
            WindowManager::close(id);
        if (LauncherController::shared().isShown())
            LauncherController::shared().hide();
    }
};

// The model takes the list as a whole, so the new workspace is appended to a copy and set back. It
// ends up last.
QUuid addWorkspace(AppModel& model, const QString& name) {
    Workspace workspace;
    workspace.id = QUuid::createUuid();
    workspace.name = name;
    QList<Workspace> list = model.workspaces();
    list.append(workspace);
    model.setWorkspaces(list);
    return workspace.id;
}

/// Centred up to the rounding of an odd size.
bool centred(const QWidget& window, const QRect& screen) {
    // QRect halves in whole pixels, so each axis may be off by one; one pixel in both x and y
    // gives a length of 2.
    return (window.geometry().center() - screen.center()).manhattanLength() <= 2;
}

// One table drives all five windows, so a new title or size is a change to one row.
TEST(WindowManagerTest, EachWindowOpensOnceWithItsTitleAndSize) {
    Windows f;
    AppModel& model = f.makeModel();
    // The app has to be installed and scanned first, because openUninstall opens nothing for an
    // app the model does not know.
    f.install(QStringLiteral("Tower"), QStringLiteral("com.fournova.Tower"));
    model.scanApps();

    const struct {
        ID id;
        std::function<void()> open;
        const char* title;
        QSize size;
        bool resizable;
    } cases[] = {
        {ID::welcome, [&] { model.openWelcome(); }, "Welcome to velmora", {640, 580}, false},
        {ID::settings, [&] { model.openSettings(); }, "velmora Settings", {780, 580}, false},
        {ID::workspaces,
         [&] { model.openWorkspaces(std::nullopt); },
         "Workspaces",
         {820, 600},
         true},
        {ID::uninstall,
         [&] { model.openUninstall(QStringLiteral("com.fournova.Tower")); },
         "Uninstall Tower",
         {560, 480},
         false},
        {ID::timeMachine, [&] { model.openTimeMachine(); }, "Time machine", {840, 600}, true},
    };
    for (const auto& c : cases) {
        // Names the window in a failure message, since the checks in the loop look alike for each
        // case.
        SCOPED_TRACE(WindowManager::rawValue(c.id).toStdString());
        c.open();
        QWidget* window = WindowManager::window(c.id);
        // Stops here on null, as the lines below use the pointer.
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(window->size(), c.size);
        if (c.resizable) {
            // No smaller than the content allows.
            EXPECT_EQ(window->minimumSize(), WindowManager::content(c.id)->minimumSize());
            // Room to grow beyond the opening size is what sets this window apart from the fixed
            // ones.
            EXPECT_GT(window->maximumWidth(), c.size.width());
        } else {
            // Equal minimum and maximum are how Qt pins a window to one size.
            EXPECT_EQ(window->minimumSize(), window->maximumSize());
        }
        if (c.id == ID::uninstall)
            continue; // asking again replaces it (see below)
        // Asking again brings the same window forward, unchanged.
        QWidget* content = WindowManager::content(c.id);
        // Comparing both pointers catches a manager that keeps the frame but rebuilds the content,
        // which would lose what the user had entered.
        c.open();
        EXPECT_EQ(WindowManager::window(c.id), window);
        EXPECT_EQ(WindowManager::content(c.id), content);
    }
}

// Calls show directly, with a builder that counts, because the AppModel calls hide whether content
// was built.
TEST(WindowManagerTest, ShowingAnOpenWindowCallsNoBuilderAndKeepsItsTitle) {
    Windows f;
    f.makeModel();
    int built = 0;
    const auto build = [&] {
        ++built;
        return new QWidget;
    };
    WindowManager::show(ID::welcome, QStringLiteral("First"), false, true, build);
    // Title and both flags differ from the first call. None of them may take effect: the title
    // stays "First" and the hiddenTitle property stays true.
    WindowManager::show(ID::welcome, QStringLiteral("Second"), true, false, build);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(WindowManager::title(ID::welcome), QStringLiteral("First"));
    EXPECT_TRUE(WindowManager::window(ID::welcome)->property("hiddenTitle").toBool());

    // Closed windows are not reused: the next show builds a new one.
    WindowManager::close(ID::welcome);
    EXPECT_FALSE(WindowManager::isOpen(ID::welcome));
    WindowManager::show(ID::welcome, QStringLiteral("Third"), false, true, build);
    EXPECT_EQ(built, 2);
    EXPECT_EQ(WindowManager::title(ID::welcome), QStringLiteral("Third"));
    WindowManager::close(ID::uninstall); // not open: nothing happens
}

TEST(WindowManagerTest, HeadlessSurfacesOpenNothing) {
    Windows f;
    AppModel& model = f.makeModel();
    // Takes the place of the fixture's surfaces until the end of the test; the model's calls then
    // go to it and no window comes up.
    const SurfacesScope headless(std::make_shared<Modes::HeadlessSurfaces>());
    model.openSettings(SettingsTab::look);
    // The id belongs to no workspace, which does not matter because no view is built to look it
    // up.
    model.openWorkspaces(QUuid::createUuid());
    model.openTimeMachine();
    EXPECT_FALSE(WindowManager::isOpen(ID::settings));
    EXPECT_FALSE(WindowManager::isOpen(ID::workspaces));
    EXPECT_FALSE(WindowManager::isOpen(ID::timeMachine));
}

TEST(WindowManagerTest, FramesAreSavedOnCloseAndComeBackWhenTheyFitOnAScreen) {
    Windows f;
    AppModel& model = f.makeModel();
    // The available area leaves out panels and docks, and it is the area windows are centred in.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();

    // First opening: centred at the fitting size.
    model.openTimeMachine();
    QWidget* window = WindowManager::window(ID::timeMachine);
    EXPECT_EQ(window->size(), QSize(840, 600));
    EXPECT_TRUE(centred(*window, screen));
    // Both differ from the opening frame, so the reopened window cannot pass by merely being
    // centred at its fitting size.
    window->move(screen.topLeft() + QPoint(10, 20));
    window->resize(780, 540);
    WindowManager::close(ID::timeMachine);
    const QString key = QStringLiteral("velmora.timeMachine");
    // The defaults hold one text per window under "velmora." and the window's name.
    EXPECT_TRUE(f.defaults->values.contains(key));

    model.openTimeMachine();
    window = WindowManager::window(ID::timeMachine);
    // Position and size both come back, since this window can be resized.
    EXPECT_EQ(window->pos(), screen.topLeft() + QPoint(10, 20));
    EXPECT_EQ(window->size(), QSize(780, 540));
    WindowManager::close(ID::timeMachine);

    // A fixed-size window takes back its place, never an old size.
    f.defaults->values.insert(QStringLiteral("velmora.settings"),
                              QStringLiteral("%1 %2 300 200").arg(screen.x()).arg(screen.y()));
    // The stored text reads x, y, width, height. Its 300 by 200 is ignored and the window keeps
    // 780 by 580, while the position is used.
    model.openSettings();
    EXPECT_EQ(WindowManager::window(ID::settings)->pos(), screen.topLeft());
    EXPECT_EQ(WindowManager::window(ID::settings)->size(), QSize(780, 580));
    WindowManager::close(ID::settings);

    // Saved where no screen is now (or unreadable): centred.
    for (const QString& saved : {QStringLiteral("5000 5000 760 520"),
                                 QStringLiteral("-40 0 760 520"), QStringLiteral("garbage")}) {
        SCOPED_TRACE(saved.toStdString());
        // Written anew in each round, because closing the window at the end of the round stores
        // its centred frame under the same key.
        f.defaults->values.insert(key, saved);
        model.openTimeMachine();
        window = WindowManager::window(ID::timeMachine);
        // "-40 0" would leave most of the window on the screen and is still refused: a frame has
        // to fit, not merely overlap.
        EXPECT_TRUE(centred(*window, screen));
        EXPECT_EQ(window->size(), QSize(840, 600));
        WindowManager::close(ID::timeMachine);
    }
}

// A frame moved or resized is stored once it rests, and counts as unsaved
// until then: a quit that ends the process without the main thread waits
// for it rather than lose it.
TEST(WindowManagerTest, AMovedFrameCountsAsUnsavedUntilItIsStored) {
    Windows f;
    AppModel& model = f.makeModel();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QString key = QStringLiteral("velmora.timeMachine");
    // Reads the value at the moment of the call, so it can be polled; a missing key gives an empty
    // text.
    const auto stored = [&f, &key] { return f.defaults->values.value(key).toString(); };
    // Builds the same text that is stored: the position includes the window frame, the size does
    // not. Mixing the two up would make the window drift or grow at each reopening.
    const auto frameOf = [](const QWidget& window) {
        return QStringLiteral("%1 %2 %3 %4")
            .arg(window.frameGeometry().x())
            .arg(window.frameGeometry().y())
            .arg(window.width())
            .arg(window.height());
    };

    // Taken as the base instead of zero, so other unsaved work in the process does not upset the
    // counts.
    const int rest = UnsavedWork::count();
    model.openTimeMachine();
    QWidget* window = WindowManager::window(ID::timeMachine);
    // The first place is stored too, without a close; where the window
    // opened is never waited for.
    EXPECT_EQ(UnsavedWork::count(), rest);
    // Waiting here also matters for the next step: the opening frame must be stored before the
    // move, or its write could not be told from the later one.
    ASSERT_TRUE(test::waitUntil([&] { return stored() == frameOf(*window); }));

    window->move(screen.topLeft() + QPoint(30, 40));
    window->resize(700, 500);
    // A move and a resize together count once, as they end in a single write.
    EXPECT_EQ(UnsavedWork::count(), rest + 1);
    // No events have been waited for since the move, so the store still holds the old frame.
    EXPECT_NE(stored(), frameOf(*window));
    ASSERT_TRUE(test::waitUntil([&] { return stored() == frameOf(*window); }));
    EXPECT_EQ(UnsavedWork::count(), rest);

    // Closed before it rests: stored at the close, and nothing left unsaved.
    window->move(screen.topLeft() + QPoint(50, 60));
    // Read before the close, since the window may not be used afterwards.
    const QString last = frameOf(*window);
    EXPECT_EQ(UnsavedWork::count(), rest + 1);
    WindowManager::close(ID::timeMachine);
    EXPECT_EQ(stored(), last);
    // The close has to drop the pending count along with writing; otherwise a quit would go on
    // waiting for a frame already stored.
    EXPECT_EQ(UnsavedWork::count(), rest);
}

// The flag belongs to a close made through WindowManager::close. The signal counter tells one
// write from repeated ones, which the flag alone cannot.
TEST(WindowManagerTest, ClosingTheWelcomeWindowMarksTheTourSeenOnce) {
    Windows f;
    AppModel& model = f.makeModel();
    ASSERT_FALSE(model.prefs().hasSeenWelcome);
    int changes = 0;
    QObject::connect(&Settings::shared(), &Settings::changed, [&] { ++changes; });

    // Closing another window must leave the preferences alone.
    model.openSettings();
    WindowManager::close(ID::settings);
    EXPECT_EQ(changes, 0);

    // A quit closes every window with plain close events: no choice of the
    // user's, so the tour stays unseen.
    model.openWelcome();
    // This is QWidget's own close, not the manager's. The manager still has to notice that the
    // window is gone.
    WindowManager::window(ID::welcome)->close();
    EXPECT_FALSE(WindowManager::isOpen(ID::welcome));
    EXPECT_FALSE(model.prefs().hasSeenWelcome);
    EXPECT_EQ(changes, 0);

    model.openWelcome();
    WindowManager::close(ID::welcome);
    EXPECT_TRUE(model.prefs().hasSeenWelcome);
    EXPECT_EQ(changes, 1);
    // Loads from the defaults again, so the flag is known to be stored and not just set in memory.
    EXPECT_TRUE(Prefs::load(*f.defaults).hasSeenWelcome);

    // The tour is already marked as seen, so this close must not announce a change: the count
    // stays at 1.
    model.openWelcome();
    WindowManager::close(ID::welcome);
    EXPECT_EQ(changes, 1);
}

TEST(WindowManagerTest, ARequestedTabReachesAnOpenSettingsWindow) {
    Windows f;
    AppModel& model = f.makeModel();
    model.openSettings(SettingsTab::look);
    // qobject_cast gives null if the content is some other widget, which the next line catches.
    auto* view = qobject_cast<SettingsView*>(WindowManager::content(ID::settings));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->tab(), SettingsTab::look);

    // "Layout history…" while the window is open: forward, on that tab.
    LauncherController::shared().show();
    model.openSettings(SettingsTab::backup);
    EXPECT_FALSE(LauncherController::shared().isShown());
    EXPECT_EQ(WindowManager::content(ID::settings), view);
    EXPECT_EQ(view->tab(), SettingsTab::backup);

    // No tab asked for: the open window stays where it is.
    model.openSettings();
    EXPECT_EQ(view->tab(), SettingsTab::backup);

    WindowManager::close(ID::settings);
    // After a close the view is built anew and starts on the general tab; the last tab is not
    // remembered.
    model.openSettings();
    view = qobject_cast<SettingsView*>(WindowManager::content(ID::settings));
    EXPECT_EQ(view->tab(), SettingsTab::general);
}

// The same rule as for the settings tabs: an id given moves the selection of the open view,
// nullopt leaves it.
TEST(WindowManagerTest, ARequestedSelectionReachesAnOpenWorkspacesWindow) {
    Windows f;
    AppModel& model = f.makeModel();
    const QUuid work = addWorkspace(model, QStringLiteral("Work"));
    const QUuid home = addWorkspace(model, QStringLiteral("Home"));

    // Home is second in the list, so a view that ignored the request and took the first workspace
    // would fail.
    model.openWorkspaces(home);
    auto* view = qobject_cast<WorkspacesView*>(WindowManager::content(ID::workspaces));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->selection(), home);

    model.openWorkspaces(work);
    EXPECT_EQ(WindowManager::content(ID::workspaces), view);
    EXPECT_EQ(view->selection(), work);

    // None asked for: brought forward with its selection kept.
    model.openWorkspaces(std::nullopt);
    EXPECT_EQ(view->selection(), work);
}

// The uninstall window is about one app, so unlike the others it cannot simply be brought forward
// when another app is asked for.
TEST(WindowManagerTest, UninstallReplacesTheWindowOfAnotherApp) {
    Windows f;
    AppModel& model = f.makeModel();
    f.install(QStringLiteral("Tower"), QStringLiteral("com.fournova.Tower"));
    f.install(QStringLiteral("Notes"), QStringLiteral("com.apple.Notes"));
    model.scanApps();
    // Gives the app a custom name, so that the title check below can tell which of the two names
    // is used.
    model.rename(QStringLiteral("com.apple.Notes"), QStringLiteral("My notes"));

    model.openUninstall(QStringLiteral("com.fournova.Tower"));
    // A QPointer turns null once its widget is destroyed, which makes the check on the old content
    // possible without touching freed memory.
    const QPointer<QWidget> first = WindowManager::content(ID::uninstall);
    ASSERT_TRUE(first);
    model.openUninstall(QStringLiteral("com.apple.Notes"));
    EXPECT_NE(WindowManager::content(ID::uninstall), first);
    // The first window was closed, not kept behind the new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    // The installed name, not the custom one.
    EXPECT_EQ(WindowManager::title(ID::uninstall), QStringLiteral("Uninstall Notes"));

    // An app that is not installed: nothing at all, the launcher included.
    LauncherController::shared().show();
    // The refusal comes before any effect: the launcher stays up and the window for Notes keeps
    // its place.
    model.openUninstall(QStringLiteral("com.example.Gone"));
    EXPECT_TRUE(LauncherController::shared().isShown());
    EXPECT_EQ(WindowManager::title(ID::uninstall), QStringLiteral("Uninstall Notes"));
}

TEST(AppModelLoginItemTest, ReadsTheDesktopsStateAndReportsARefusal) {
    ModelFixture f;
    AppModel& model = f.makeModel();
    // Kept as a pointer here so the test can make the same item fail later on.
    auto item = std::make_shared<test::FakeLoginItem>();
    PlatformScope<LoginItem> scope(item);

    model.setLaunchAtLogin(true);
    EXPECT_TRUE(model.launchAtLogin());
    EXPECT_EQ(ModelFixture::lastToast(), QString());

    // With an error set, the fake refuses the change.
    item->error = QStringLiteral("The folder is read-only.");
    model.setLaunchAtLogin(false);
    // Still true although false was asked for: the model reports the state of the item, not the
    // last wish, so a switch bound to it falls back.
    EXPECT_TRUE(model.launchAtLogin());
    EXPECT_EQ(ModelFixture::lastToast(),
              QStringLiteral("Couldn't change login item: The folder is read-only."));
}

// Demo data must not overwrite the user's own layout, so loadDemo turns persistence off and the
// later changes stay in memory.
TEST(AppModelDemoTest, DemoDataIsShownAndNothingIsWritten) {
    ModelFixture f;
    AppModel& model = f.makeModel();
    // Both apps carry the id "com.a". The first one in the list wins, so "Second" must not replace
    // it.
    InstalledApp first{QStringLiteral("com.a"), QStringLiteral("First"), QStringLiteral("/A.app")};
    InstalledApp second{QStringLiteral("com.a"), QStringLiteral("Second"),
                        QStringLiteral("/B.app")};
    Board board;
    board.tiles.push_back(Tile::app(QStringLiteral("com.a")));
    // Counted before loading the demo, as setting up the model may already have written something.
    const int writes = f.defaults->writes;

    model.loadDemo({first, second}, board, {}, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_FALSE(model.persist());
    EXPECT_EQ(model.apps().value(QStringLiteral("com.a")).name, QStringLiteral("First"));
    EXPECT_EQ(model.board(), board);

    // A rename, a preference and usage: changes of three kinds, so that no single path to the
    // store is overlooked.
    model.rename(QStringLiteral("com.a"), QStringLiteral("Renamed"));
    Prefs prefs = model.prefs();
    prefs.rows = 3;
    model.setPrefs(prefs);
    // The list runs from the most recent app to the oldest. recent gets the candidates in another
    // order, a, b, c, and has to answer c, a, b.
    model.loadDemoUsage(
        {QStringLiteral("com.c"), QStringLiteral("com.a"), QStringLiteral("com.b")});
    EXPECT_EQ(
        model.usage().recent(
            3, {QStringLiteral("com.a"), QStringLiteral("com.b"), QStringLiteral("com.c")}),
        QStringList({QStringLiteral("com.c"), QStringLiteral("com.a"), QStringLiteral("com.b")}));
    EXPECT_EQ(f.defaults->writes, writes);
    // Layout and usage live in files of their own, which the write count of the defaults does not
    // cover.
    EXPECT_FALSE(QFileInfo::exists(VelmoraPaths::layout()));
    EXPECT_FALSE(QFileInfo::exists(VelmoraPaths::usage()));
}

} // namespace
} // namespace velmora
