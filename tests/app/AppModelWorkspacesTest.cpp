// Opening, switching, re-opening and closing workspaces on a deferred desk,
// the focus-session timer, and saving the list.

#include "app/AppModel.h"

#include "core/base/Uuid.h"
#include "core/host/VelmoraPaths.h"
#include "smart/DeskRecorder.h"
#include "support/WorkspaceFixture.h"
#include "ui/Toast.h"
#include "workspaces/WorkspaceRunner.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace velmora {
namespace {

using namespace velmora::test;
using Others = Workspace::Others;
using CloseApps = WorkspaceSession::CloseApps;

/// The requests logged since the last call.
QStringList taken(DeferredRunningApps& desk) {
    // Copying the log out before clearing it means a comparison covers just the requests since the
    // previous call. A test that skips a call carries the older requests into its next comparison.
    QStringList log = desk.log;
    desk.log.clear();
    return log;
}

// The same opening is closed under each of the three preferences. Only the fate of code differs
// between the rows, because code is the one app the opening launched. mail was running before and
// is left alone, chat is unhidden because the opening hid it, and music stays hidden because the
// user had hidden it.
TEST(AppModelWorkspacesTest, ClosingUndoesWhatOpeningChanged) {
    const struct Row {
        CloseApps closeApps;
        QStringList closeLog;
    } rows[] = {
        {CloseApps::quit, {"unhide chat", "quit code"}},
        {CloseApps::hide, {"unhide chat", "hide code"}},
        {CloseApps::keep, {"unhide chat"}},
    };
    for (const Row& row : rows) {
        // A new fixture per row keeps the rows apart. The check below for exactly one desk
        // snapshot would fail in the second row if the first row's snapshot carried over.
        WorkspaceFixture f;
        Prefs prefs = f.m.prefs();
        prefs.closeApps = row.closeApps;
        f.m.setPrefs(prefs);
        f.knownApps({"mail", "code", "chat", "music"});
        f.desk->add(QStringLiteral("mail"));
        f.desk->add(QStringLiteral("chat"));
        f.desk->add(QStringLiteral("music"), true); // hidden by the user
        f.desk->add(QStringLiteral("com.apple.finder"));
        const Workspace w = WorkspaceFixture::workspace("Write", {"mail", "code"}, Others::hide);
        f.m.setWorkspaces({w});

        f.m.open(w, std::nullopt);
        // Listed apps are opened in list order, mail too although it already runs. The others are
        // hidden after that, and the activation comes last so that mail ends up in front. music is
        // skipped as already hidden, and Finder is not hidden although the workspace does not list
        // it.
        EXPECT_EQ(taken(*f.desk), QStringList({"open mail", "open code", "hide chat", "hide music",
                                               "activate mail"}));
        ASSERT_TRUE(f.m.session());
        // This record decides what closing does. mail is absent because it was already running, so
        // closing must not quit it.
        EXPECT_EQ(f.m.session()->launched, QStringList({"code"}));
        EXPECT_EQ(f.m.session()->hidden, QStringList({"chat"}));
        EXPECT_EQ(f.m.activeWorkspace(), w.id);
        EXPECT_EQ(f.m.workspaceLibrary().sessionTimer(), nullptr);
        EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("Write workspace"));
        // The desk as it was before the opening changed anything.
        const QList<DeskSnapshot> desks = DeskRecorder::shared().history().all();
        ASSERT_EQ(desks.size(), 1);
        EXPECT_EQ(desks[0].reason, DeskSnapshot::Reason::beforeWorkspace);
        EXPECT_EQ(desks[0].apps, QStringList({"mail", "chat", "music", "com.apple.finder"}));
        EXPECT_EQ(desks[0].hidden, QStringList({"music"}));
        // Requests stay pending until the desk settles. Only then does code run and chat count as
        // hidden, which is the state the close below starts from.
        DeferredRunningApps::settle();

        f.m.closeWorkspace(false, {});
        EXPECT_EQ(taken(*f.desk), row.closeLog);
        EXPECT_FALSE(f.m.session());
        EXPECT_FALSE(f.m.activeWorkspace());
        EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("Write closed"));

        // Closing with nothing open says nothing and acts on nothing.
        ModelFixture::clearToast();
        // The active id is set here without any session behind it. Closing must still clear the
        // id, but has no record to undo and so sends no request and shows no toast.
        f.m.setActiveWorkspace(w.id);
        f.m.closeWorkspace(false, {});
        EXPECT_FALSE(f.m.activeWorkspace());
        EXPECT_TRUE(taken(*f.desk).isEmpty());
        EXPECT_TRUE(ModelFixture::lastToast().isEmpty());
    }
}

// Switching has to plan from what closing A will lead to, because the desk still shows the old
// state while A's requests are pending. Each settle() marks a point where the requests so far have
// taken effect.
TEST(AppModelWorkspacesTest, SwitchingStartsFromTheClosePlanNotTheUnsettledDesk) {
    WorkspaceFixture f;
    f.knownApps({"a", "b", "m", "n"});
    f.desk->add(QStringLiteral("m"));
    f.desk->add(QStringLiteral("n"));
    const Workspace a = WorkspaceFixture::workspace("A", {"a"}, Others::quit);
    const Workspace b = WorkspaceFixture::workspace("B", {"b", "n"}, Others::quit);
    f.m.setWorkspaces({a, b});
    f.m.open(a, std::nullopt);
    // No activation follows, since a was not running yet when it was asked to open. The openings
    // in these tests that do end in an activation have a first app that was already running.
    EXPECT_EQ(taken(*f.desk), QStringList({"open a", "quit m", "quit n"}));
    DeferredRunningApps::settle();

    // A's close quits a and would reopen m, which B quits at once: m is left
    // as it is; n is B's own. The runner still sees a, whose quit is pending.
    f.m.open(b, std::nullopt);
    // The two requests to quit a have different sources: the first comes from A's close plan, the
    // last from B quitting the apps it does not list.
    EXPECT_EQ(taken(*f.desk), QStringList({"quit a", "open b", "open n", "quit a"}));
    ASSERT_TRUE(f.m.session());
    EXPECT_EQ(f.m.session()->launched, QStringList({"b", "n"}));
    // B sent no request for m, yet m is in its record. The entry is handed over from A's session,
    // and without it nobody would reopen m when B closes.
    EXPECT_EQ(f.m.session()->quit, QStringList({"m"})); // not a, which A's close quit
    EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("B workspace")); // no "A closed"
    DeferredRunningApps::settle();

    f.m.closeWorkspace(false, {});
    // n ran before A opened, but A quit it and B launched it again, so it counts as B's and is
    // quit with b.
    EXPECT_EQ(taken(*f.desk), QStringList({"quit b", "quit n", "open m"}));
    DeferredRunningApps::settle();
    EXPECT_FALSE(f.desk->runs(QStringLiteral("a")));
    EXPECT_TRUE(f.desk->runs(QStringLiteral("m")));

    // The same with hiding: what A hid and B hides again stays hidden until
    // B closes; what A hid that B lists is left to B.
    f.desk->add(QStringLiteral("x"));
    // C and D are never put in the model's list. open() works from the workspace it is given, so
    // they need not be there.
    const Workspace c = WorkspaceFixture::workspace("C", {"m"}, Others::hide);
    const Workspace d = WorkspaceFixture::workspace("D", {"m"}, Others::hide);
    f.m.open(c, std::nullopt);
    DeferredRunningApps::settle();
    EXPECT_TRUE(f.desk->hidden(QStringLiteral("x")));
    taken(*f.desk);
    f.m.open(d, std::nullopt);
    // No "unhide x" comes first: showing x only to hide it again is left out of the switch. The
    // hide request is still sent, and x goes into D's record so that closing D can bring it back.
    EXPECT_EQ(taken(*f.desk), QStringList({"open m", "hide x", "activate m"}));
    EXPECT_EQ(f.m.session()->hidden, QStringList({"x"}));
    DeferredRunningApps::settle();
    f.m.closeWorkspace(true, {});
    EXPECT_EQ(taken(*f.desk), QStringList({"unhide x"}));
}

TEST(AppModelWorkspacesTest, ReopeningKeepsTheFirstRecordAndTheTimerUnlessMinutesAreGiven) {
    WorkspaceFixture f;
    f.knownApps({"a", "m"});
    f.desk->add(QStringLiteral("m"));
    const Workspace a = WorkspaceFixture::workspace("A", {"a"}, Others::quit);
    f.m.setWorkspaces({a});
    // The first opening launches a, quits m and starts the 25 minutes. The later openings of the
    // same workspace must not lose that record.
    f.m.open(a, 25);
    const QDateTime ends = f.clock->now().addSecs(25 * 60);
    // A QPointer turns null when its timer is destroyed, so the comparison after re-opening proves
    // that the very same timer is still alive and not replaced.
    QPointer<QTimer> timer = f.m.workspaceLibrary().sessionTimer();
    ASSERT_TRUE(timer);
    DeferredRunningApps::settle();
    taken(*f.desk);

    // Moving the clock makes the check on ends meaningful: if re-opening restarted the 25 minutes,
    // the end would now lie two minutes later.
    f.clock->advance(120);
    f.m.open(a, std::nullopt);
    EXPECT_EQ(taken(*f.desk), QStringList({"open a", "activate a"})); // nothing closed
    // The second opening launched nothing new and quit nothing. A record built from it alone would
    // be empty, and closing would then neither quit a nor reopen m.
    EXPECT_EQ(f.m.session()->launched, QStringList({"a"}));
    EXPECT_EQ(f.m.session()->quit, QStringList({"m"}));
    EXPECT_EQ(f.m.session()->ends, ends);
    EXPECT_EQ(f.m.workspaceLibrary().sessionTimer(), timer.data());
    EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("A workspace"));

    f.m.open(a, 50);
    // Given minutes count from the moment of re-opening, not from the first opening. With 2
    // minutes gone, the new end lies 52 minutes after the first opening.
    EXPECT_EQ(f.m.session()->ends, f.clock->now().addSecs(50 * 60));
    EXPECT_EQ(f.m.session()->quit, QStringList({"m"}));
    EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("A focus: 50 minutes"));
    taken(*f.desk);

    f.m.closeWorkspace(true, {});
    EXPECT_EQ(taken(*f.desk), QStringList({"quit a", "open m"}));
}

TEST(AppModelWorkspacesTest, ATimedSessionEndsAtTheFirstTickAfterItsEndWithTheSound) {
    WorkspaceFixture f;
    const Workspace w = WorkspaceFixture::workspace("Deep", {});
    f.m.setWorkspaces({w});
    f.m.open(w, 1);
    ASSERT_TRUE(f.m.workspaceLibrary().sessionTimer());
    // The timer repeats and compares the clock with the end at each tick, so it does not run for
    // the length of the session. One minute takes four ticks: at 15, 30 and 45 seconds the session
    // goes on, and at 60 it ends, since reaching the end exactly is enough.
    EXPECT_EQ(f.m.workspaceLibrary().sessionTimer()->interval(), 15000);
    EXPECT_FALSE(f.m.workspaceLibrary().sessionTimer()->isSingleShot());
    for (int tick = 1; tick <= 3; ++tick) {
        // The clock must move before the timer is fired, because the tick reads the time. Nothing
        // here waits for real seconds.
        f.clock->advance(15);
        fireTimer(*f.m.workspaceLibrary().sessionTimer());
        ASSERT_TRUE(f.m.session()) << tick;
    }
    ModelFixture::clearToast();
    f.clock->advance(15);
    fireTimer(*f.m.workspaceLibrary().sessionTimer());
    EXPECT_FALSE(f.m.session());
    EXPECT_EQ(f.m.workspaceLibrary().sessionTimer(), nullptr);
    EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("Deep focus session finished"));
    EXPECT_EQ(Toast::pendingFadeOut()->interval(), 4000);
    EXPECT_EQ(f.sounds->played, QStringList({"Glass"}));
    QCoreApplication::processEvents(); // the finished timer goes

    // An untimed opening after a timed one stops the old timer.
    f.m.open(w, 5);
    QPointer<QTimer> timer = f.m.workspaceLibrary().sessionTimer();
    f.m.open(WorkspaceFixture::workspace("Other", {}), std::nullopt);
    // Unlike the timer that ended its own session, this one is already destroyed when open()
    // returns, with no event processing in between.
    EXPECT_FALSE(timer);
    EXPECT_EQ(f.m.workspaceLibrary().sessionTimer(), nullptr);
}

TEST(AppModelWorkspacesTest, UpdateAndDeleteSaveTheListOrChangeNothingWhenTheWriteFails) {
    WorkspaceFixture f;
    Workspace a = WorkspaceFixture::workspace("A", {});
    const Workspace b = WorkspaceFixture::workspace("B", {});
    ASSERT_TRUE(f.m.updateWorkspace(a));
    ASSERT_TRUE(f.m.updateWorkspace(b));
    a.name = QStringLiteral("A2");
    // Entries are matched by id, so a new name replaces the old entry and keeps its place. An
    // unknown id, as in the two calls before, is appended.
    ASSERT_TRUE(f.m.updateWorkspace(a));
    EXPECT_EQ(f.m.workspaces(), QList<Workspace>({a, b})); // replaced in place
    EXPECT_EQ(Workspace::load(VelmoraPaths::workspaces()), f.m.workspaces());

    Prefs prefs = f.m.prefs();
    prefs.workspaceShortcuts.insert(uuidText(a.id), Shortcut{});
    f.m.setPrefs(prefs);
    f.m.open(a, std::nullopt);
    // Deleting also drops what refers to the id: the shortcut stored under its text form and the
    // active workspace.
    ASSERT_TRUE(f.m.deleteWorkspace(a.id));
    EXPECT_EQ(f.m.workspaces(), QList<Workspace>({b}));
    EXPECT_FALSE(f.m.prefs().workspaceShortcuts.contains(uuidText(a.id)));
    EXPECT_FALSE(f.m.activeWorkspace());
    EXPECT_TRUE(f.m.session()); // the session of a deleted workspace stays
    f.m.closeWorkspace(false, {});
    // The session outlives its workspace, so the name can no longer be looked up and the toast
    // falls back to a general word.
    EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("Workspace closed"));

    // A frame that is no number cannot be written: nothing changes.
    Workspace broken = b;
    broken.name = QStringLiteral("B2");
    broken.windows = {{QStringLiteral("x"), 0, {0, 0, std::nan(""), 10}, std::nullopt}};
    EXPECT_FALSE(f.m.updateWorkspace(broken));
    EXPECT_EQ(f.m.workspaces(), QList<Workspace>({b}));
    EXPECT_EQ(Workspace::load(VelmoraPaths::workspaces()), QList<Workspace>({b}));
    EXPECT_TRUE(ModelFixture::lastToast().startsWith(QStringLiteral("Couldn't save workspaces")));
    ModelFixture::clearToast();
    // A new id makes broken a second entry beside b. Deleting b must then write a list that still
    // holds the unwritable frame, so the failure comes from the entry that remains and b has to
    // stay.
    broken.id = QUuid::createUuid();
    f.m.setWorkspaces({b, broken}); // as if it had come from elsewhere
    EXPECT_FALSE(f.m.deleteWorkspace(b.id));
    EXPECT_EQ(f.m.workspaces(), QList<Workspace>({b, broken}));
    EXPECT_TRUE(ModelFixture::lastToast().startsWith(QStringLiteral("Couldn't save workspaces")));
}

TEST(AppModelWorkspacesTest, EditsHeldBackAreWrittenOnceOrUndoneWhenTheWriteFails) {
    WorkspaceFixture f;
    Workspace a = WorkspaceFixture::workspace("A", {});
    const Workspace b = WorkspaceFixture::workspace("B", {});
    ASSERT_TRUE(f.m.updateWorkspace(a));
    ASSERT_TRUE(f.m.updateWorkspace(b));
    // Reads the file anew at each call, so that what is saved can be compared with what the model
    // shows.
    const auto onDisk = [] { return Workspace::load(VelmoraPaths::workspaces()); };

    // Shown at once, written when the timer runs out.
    a.name = QStringLiteral("Ab");
    f.m.updateWorkspaceSoon(a);
    a.name = QStringLiteral("Abc");
    f.m.updateWorkspaceSoon(a);
    EXPECT_EQ(f.m.workspaces(), QList<Workspace>({a, b}));
    // The file still has the name from the first save: neither "Ab" nor "Abc" has been written.
    // The one write at the timer covers both edits.
    EXPECT_EQ(onDisk().value(0).name, QStringLiteral("A"));
    EXPECT_TRUE(f.m.workspaceLibrary().workspaceSaveTimer().isActive());
    fireTimer(f.m.workspaceLibrary().workspaceSaveTimer());
    EXPECT_FALSE(f.m.workspaceLibrary().workspacesUnsaved());
    EXPECT_EQ(onDisk(), QList<Workspace>({a, b}));

    // A change saved at once takes the held-back edit along.
    a.name = QStringLiteral("Abcd");
    f.m.updateWorkspaceSoon(a);
    // Each save writes the whole list, so deleting b also stores "Abcd". The pending timer is
    // stopped because it would have nothing left to write.
    ASSERT_TRUE(f.m.deleteWorkspace(b.id));
    EXPECT_FALSE(f.m.workspaceLibrary().workspacesUnsaved());
    EXPECT_FALSE(f.m.workspaceLibrary().workspaceSaveTimer().isActive());
    EXPECT_EQ(onDisk(), QList<Workspace>({a}));

    // A new workspace is saved at once.
    f.m.updateWorkspaceSoon(b);
    EXPECT_FALSE(f.m.workspaceLibrary().workspacesUnsaved());
    EXPECT_EQ(onDisk(), QList<Workspace>({a, b}));

    // A write that fails undoes the held-back edits in memory, and says so.
    Workspace broken = a;
    broken.name = QStringLiteral("Broken");
    broken.windows = {{QStringLiteral("x"), 0, {0, 0, std::nan(""), 10}, std::nullopt}};
    // broken has a's id and so takes its place in memory. The bad frame is not noticed until the
    // write.
    f.m.updateWorkspaceSoon(broken);
    EXPECT_EQ(f.m.workspaces().value(0).name, QStringLiteral("Broken"));
    EXPECT_FALSE(f.m.saveWorkspacesNow());
    // The list returns to what was last saved. The failed edit is dropped and not kept for another
    // try, which is why the second save below succeeds.
    EXPECT_EQ(f.m.workspaces(), QList<Workspace>({a, b}));
    EXPECT_EQ(onDisk(), QList<Workspace>({a, b}));
    EXPECT_TRUE(ModelFixture::lastToast().startsWith(QStringLiteral("Couldn't save workspaces")));
    EXPECT_TRUE(f.m.saveWorkspacesNow()); // nothing left to write
}

TEST(AppModelWorkspacesTest, SnapshotTakesTheRunningAppsAndWhatIsAskedFor) {
    WorkspaceFixture f;
    auto locations = std::make_shared<FakeOpenLocations>();
    PlatformScope<OpenLocations> scope(locations);
    locations->folders = {QStringLiteral("/home/me/Projects")};
    // Of these four tabs two become items: the repeated address is taken once, and about:blank is
    // left out as it is no web address.
    locations->tabs = {QStringLiteral("https://a.example/"), QStringLiteral("about:blank"),
                       QStringLiteral("https://a.example/"), QStringLiteral("http://b.example/")};
    const qint64 editor = f.desk->add(QStringLiteral("editor")).pid;
    f.desk->add(QStringLiteral("com.apple.finder"));
    // The app itself, Finder and tray, which is added with false as its last argument, must not
    // appear in the snapshot. editor runs twice but gives one item.
    f.desk->add(Workspace::kOwnBundleID);
    f.desk->add(QStringLiteral("tray"), false, false);
    f.desk->add(QStringLiteral("editor"));
    f.desk->add(QStringLiteral("firefox-esr"));
    f.windows->add(editor, QRectF(10, 10, 600, 400), {});

    const auto all = f.m.snapshotWorkspace(true, true, true);
    ASSERT_TRUE(all);
    EXPECT_TRUE(all->name.startsWith(QStringLiteral("Snapshot ")));
    EXPECT_EQ(all->symbol, QStringLiteral("camera.viewfinder"));
    // The order is fixed: apps first, in the order they were added, then folders as file items,
    // then tabs.
    EXPECT_EQ(all->items, QList<Workspace::Item>({Workspace::Item::app("editor"),
                                                  Workspace::Item::app("firefox-esr"),
                                                  Workspace::Item::file("/home/me/Projects"),
                                                  Workspace::Item::url("https://a.example/"),
                                                  Workspace::Item::url("http://b.example/")}));
    EXPECT_EQ(all->windows.size(), 1);
    EXPECT_EQ(f.m.workspaces(), QList<Workspace>({*all}));

    f.windows->trusted = false;
    const auto plain = f.m.snapshotWorkspace(true, false, false);
    ASSERT_TRUE(plain);
    // With just the first flag set, the folder and the tabs stay out and the two apps remain. The
    // editor's window still exists, but none is recorded once trusted is off.
    EXPECT_EQ(plain->items.size(), 2);
    EXPECT_TRUE(plain->windows.isEmpty());
    // The count is still one from the first snapshot: when tabs are not wanted they are not even
    // asked for, rather than fetched and thrown away.
    EXPECT_EQ(locations->tabQuestions, 1);
}

} // namespace
} // namespace velmora
