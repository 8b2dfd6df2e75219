// The desk recorder: when a snapshot is taken, what it holds, its timers and
// restoring a stored desk.

#include "smart/DeskRecorder.h"

#include "core/base/Dates.h"
#include "modes/StandIns.h"
#include "platform/IdleTime.h"
#include "support/FakeServices.h"
#include "support/WorkspaceFixture.h"

#include <memory>
#include <optional>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace velmora::test;
using Reason = DeskSnapshot::Reason;

// Gives back whatever the test last put in seconds. An empty optional plays a platform that cannot
// tell the idle time, which is not the same as 0 seconds idle.
class StubIdleTime : public IdleTime {
public:
    std::optional<double> seconds;
    std::optional<double> secondsSinceLastInput() const override { return seconds; }
};

// The defaults describe a visible, ordinary app, so a test spells out only the flags in which an
// app differs.
RunningApps::App app(const QString& id, qint64 pid, bool hidden = false, bool regular = true) {
    RunningApps::App a;
    a.bundleID = id;
    a.pid = pid;
    a.hidden = hidden;
    a.regular = regular;
    return a;
}

QList<Reason> reasons(const QList<DeskSnapshot>& list) {
    QList<Reason> out;
    for (const DeskSnapshot& s : list)
        out.append(s.reason);
    return out;
}

TEST(DeskRecorderTest, SnapshotsFollowTheSettingTheSelfTestAndIdleTime) {
    // The rows change one input at a time. The 900 and 901 second rows fix the limit as inclusive,
    // and the 901 second row for beforeWorkspace shows that idle time holds back periodic
    // snapshots but not that reason. With history off neither reason is stored.
    const struct Case {
        const char* name;
        bool history;
        bool selfTest;
        std::optional<double> idle;
        Reason reason;
        bool stored;
    } cases[] = {
        {"periodic while working", true, false, 12, Reason::periodic, true},
        {"periodic after exactly 900 s idle", true, false, 900, Reason::periodic, true},
        {"periodic after 901 s idle", true, false, 901, Reason::periodic, false},
        {"periodic where idle time is unknown", true, false, std::nullopt, Reason::periodic, true},
        {"before a workspace after 901 s idle", true, false, 901, Reason::beforeWorkspace, true},
        {"periodic with history off", false, false, 12, Reason::periodic, false},
        {"before a workspace with history off", false, false, 12, Reason::beforeWorkspace, false},
        {"during the self test", true, true, 12, Reason::periodic, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own fixture because the counts below are absolute: a snapshot left by
        // the row before would turn an expected 0 into 1.
        ModelFixture f;
        AppModel& model = f.makeModel();
        Prefs prefs = model.prefs();
        prefs.deskHistory = c.history;
        model.setPrefs(prefs);
        auto idle = std::make_shared<StubIdleTime>();
        idle->seconds = c.idle;
        // Has to stay in place until the end of the loop body, since both snapshot() and capture()
        // run after it.
        const PlatformScope<IdleTime> idleScope(idle);
        // A mode (the self test, the screenshot mode) installs its stand-in.
        std::optional<Shared<DeskRecorder>::Scope> mode;
        if (c.selfTest)
            mode.emplace(std::make_shared<Modes::UnrecordedDesk>());
        f.running->apps = {app(QStringLiteral("mail"), 10)};

        DeskRecorder& recorder = DeskRecorder::shared();
        recorder.snapshot(c.reason);
        const QList<DeskSnapshot> stored = recorder.history().all();
        EXPECT_EQ(stored.size(), c.stored ? 1 : 0);
        if (c.stored) {
            EXPECT_EQ(stored[0].reason, c.reason);
        }
        // Capturing alone is never held back.
        EXPECT_EQ(recorder.capture(c.reason).apps, QStringList{"mail"});
    }
}

TEST(DeskRecorderTest, ABurstOfSnapshotsIsStoredWholeAndInOrder) {
    // The writer takes the snapshots that came while it wrote the last ones:
    // none may be lost or reordered on the way, whatever it takes at once.
    ModelFixture f;
    f.makeModel();
    DeskRecorder& recorder = DeskRecorder::shared();
    QList<QStringList> desks;
    // Each round has its own app name and a clock one second further on, so a lost, doubled or
    // swapped snapshot shows up as a difference between the two lists. The reasons alternate, so
    // both kinds pass through the same queue.
    for (int i = 0; i < 60; ++i) {
        f.clock->advance(1);
        f.running->apps = {app(QStringLiteral("app%1").arg(i), 10 + i)};
        desks.append({QStringLiteral("app%1").arg(i)});
        recorder.snapshot(i % 2 ? Reason::beforeWorkspace : Reason::periodic);
    }
    // Read back without waiting for the writer: the test relies on all() already giving all 60
    // snapshots at this point.
    QList<QStringList> stored;
    for (const DeskSnapshot& s : recorder.history().all())
        stored.append(s.apps);
    EXPECT_EQ(stored, desks);
}

TEST(DeskRecorderTest, CaptureListsRegularAppsHiddenAppsWindowsAndTheOpenWorkspace) {
    WorkspaceFixture f;
    auto running = std::make_shared<FakeRunningApps>();
    // From here on the recorder sees this plain fake, whose list the test sets by hand, with
    // hidden and irregular entries and one app running twice.
    const PlatformScope<RunningApps> runningScope(running);
    running->apps = {
        app(QString(Workspace::kOwnBundleID), 1, true), app(QStringLiteral("mail"), 10),
        app(QStringLiteral("agent"), 11, false, false), app(QString(), 12),
        app(QStringLiteral("term"), 13, true),          app(QStringLiteral("term"), 14)};
    f.windows->add(10, QRectF(0, 30, 800, 600), QStringLiteral("Inbox"));
    f.windows->add(10, QRectF(5, 5, 30, 30), QStringLiteral("tooltip")); // too small
    f.windows->add(13, QRectF(100, 100, 400, 300), QStringLiteral("one"));
    // Belongs to the second instance of "term", so it must be missing from the result below.
    f.windows->add(14, QRectF(900, 100, 400, 300), QStringLiteral("two"));
    const Workspace write = WorkspaceFixture::workspace(QStringLiteral("Write"), {"mail"});
    f.m.setWorkspaces({write});
    // Makes "Write" the open workspace, whose name the capture is expected to note.
    f.m.setActiveWorkspace(write.id);

    const DeskSnapshot desk = DeskRecorder::shared().capture(Reason::manual);
    // Three of the six entries remain: the app's own entry, the irregular "agent" and the one
    // without an id drop out. Both instances of "term" count, so the name stands twice.
    EXPECT_EQ(desk.apps, QStringList({"mail", "term", "term"}));
    // The hidden list follows other rules than the apps: the app's own entry is in it, and "term"
    // is there once, for the one instance of the two that is hidden.
    EXPECT_EQ(desk.hidden, QStringList({QString(Workspace::kOwnBundleID), "term"}));
    // The first instance's windows only, once although the app runs twice;
    // indexes count every window of the app.
    ASSERT_EQ(desk.windows.size(), 2);
    EXPECT_EQ(desk.windows[0].bundleID, QStringLiteral("mail"));
    EXPECT_EQ(desk.windows[0].index, 0);
    EXPECT_EQ(desk.windows[0].frame.y, 30);
    EXPECT_EQ(desk.windows[1].bundleID, QStringLiteral("term"));
    // 100 is the window of pid 13; 900 here would mean that the second instance's window had been
    // taken.
    EXPECT_EQ(desk.windows[1].frame.x, 100);
    EXPECT_EQ(desk.workspace, QStringLiteral("Write"));
    EXPECT_EQ(desk.reason, Reason::manual);
    EXPECT_EQ(desk.date, f.clock->now());

    // Without a window manager the apps are noted, their windows not.
    f.windows->trusted = false;
    // Cleared as well, so that the missing workspace name below comes from there being no active
    // workspace.
    f.m.setActiveWorkspace(std::nullopt);
    const DeskSnapshot blind = DeskRecorder::shared().capture(Reason::periodic);
    EXPECT_EQ(blind.apps, desk.apps);
    EXPECT_TRUE(blind.windows.isEmpty());
    EXPECT_FALSE(blind.workspace);
}

TEST(DeskRecorderTest, StartPrunesKeepsOneRepeatingTimerAndSchedulesAFirstSnapshotPerCall) {
    ModelFixture f;
    f.makeModel();
    f.running->apps = {app(QStringLiteral("mail"), 10)};
    DeskRecorder& recorder = DeskRecorder::shared();
    DeskSnapshot old;
    // Nine days back is older than what start() keeps, so the entry has to be gone after it.
    old.date = f.clock->now().addDays(-9);
    old.apps = {QStringLiteral("old")};
    old.reason = Reason::manual;
    // An append that gives no value counts as failed too. Without the old entry in place, the
    // empty history after start() would prove nothing.
    ASSERT_TRUE(recorder.history().append(old).value_or(false));

    // Called twice on purpose: the repeating timer must stay single, while each call adds a first
    // snapshot of its own.
    recorder.start();
    recorder.start();
    EXPECT_TRUE(recorder.history().all().isEmpty());
    ASSERT_NE(recorder.timer(), nullptr);
    EXPECT_TRUE(recorder.timer()->isActive());
    EXPECT_FALSE(recorder.timer()->isSingleShot());
    // Timer intervals are in milliseconds: 900 s is a quarter of an hour.
    EXPECT_EQ(recorder.timer()->interval(), 900 * 1000);
    // Counts the timers the recorder owns, so a second repeating timer left behind by the second
    // start() would make it 4.
    EXPECT_EQ(recorder.findChildren<QTimer*>().size(), 3); // one repeating, two first ones
    ASSERT_EQ(recorder.firstSnapshots().size(), 2);
    for (QTimer* first : recorder.firstSnapshots()) {
        EXPECT_TRUE(first->isSingleShot());
        EXPECT_EQ(first->interval(), 90 * 1000);
    }

    // The test fires the timer itself and does not wait 90 s. A first snapshot timer leaves the
    // list once it has fired, so one of the two remains.
    fireTimer(*recorder.firstSnapshots().first());
    EXPECT_EQ(recorder.firstSnapshots().size(), 1);
    ASSERT_EQ(recorder.history().all().size(), 1);
    EXPECT_EQ(recorder.history().all()[0].reason, Reason::periodic);

    // An unchanged desk an hour later is written again; the timer goes on.
    f.clock->advance(3600);
    // Only the clock has moved since the last snapshot; the running apps are the same, and still
    // the history grows from 1 to 2.
    fireTimer(*recorder.timer());
    EXPECT_EQ(recorder.history().all().size(), 2);
    EXPECT_TRUE(recorder.timer()->isActive());
}

TEST(DeskRecorderTest, RestoreRecordsThePresentDeskThenOpensTheSnapshotAsAOneOffWorkspace) {
    WorkspaceFixture f;
    Prefs prefs = f.m.prefs();
    prefs.deskHistory = false; // a restore records the present desk all the same
    prefs.protectedApps = {QStringLiteral("keep")};
    f.m.setPrefs(prefs);
    // Both apps can be opened, but only "mail" is running; "code" has to be started by the
    // restore.
    f.knownApps({"mail", "code"});
    f.desk->add(QStringLiteral("mail"));
    f.desk->add(QStringLiteral("chat"));
    f.desk->add(QStringLiteral("keep"));
    f.desk->add(QStringLiteral("com.apple.finder"));
    DeskSnapshot then;
    then.date = f.clock->now().addSecs(-7200);
    then.apps = {QStringLiteral("mail"), QStringLiteral("code")};
    then.hidden = {QStringLiteral("code")};
    then.reason = Reason::periodic;

    DeskRecorder& recorder = DeskRecorder::shared();
    // True hides the apps that are not in the snapshot; the second restore below passes false and
    // leaves them as they are.
    recorder.restore(then, true);
    const QList<DeskSnapshot> stored = recorder.history().all();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].reason, Reason::manual);
    // "code" is not in the list, which shows that the present desk was recorded before the restore
    // opened anything.
    EXPECT_EQ(stored[0].apps, QStringList({"mail", "chat", "keep", "com.apple.finder"}));
    // Of the three running apps outside the snapshot only "chat" is hidden: "keep" is protected
    // and the Finder is spared. "code" is opened but not hidden, although the snapshot lists it as
    // hidden. The first app is activated last, after the others have been opened.
    EXPECT_EQ(f.desk->log, QStringList({"open mail", "open code", "hide chat", "activate mail"}));
    // The name carries the time of the snapshot, two hours back, and not the time of the restore.
    const QString name =
        QStringLiteral("Desk at ") + Dates::abbreviatedDateTime(then.date, f.clock->timeZone());
    EXPECT_EQ(ModelFixture::lastToast(), name + QStringLiteral(" workspace"));
    // Nothing is saved, opened as a session or made active.
    EXPECT_TRUE(f.m.workspaces().isEmpty());
    EXPECT_FALSE(f.m.session());
    EXPECT_FALSE(f.m.activeWorkspace());

    // Restoring again, keeping the others: a second manual snapshot, no hiding.
    DeferredRunningApps::settle();
    // Emptied so that the next comparison sees only what the second restore does.
    f.desk->log.clear();
    recorder.restore(then, false);
    EXPECT_EQ(reasons(recorder.history().all()), QList<Reason>({Reason::manual, Reason::manual}));
    EXPECT_EQ(f.desk->log, QStringList({"open mail", "open code", "activate mail"}));
}

} // namespace
} // namespace velmora
