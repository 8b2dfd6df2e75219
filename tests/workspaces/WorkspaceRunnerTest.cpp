// Opening a workspace on a fake desk: items, the other apps, window placement
// passes with their timer fired by hand, and capturing window frames.

#include "workspaces/WorkspaceRunner.h"

#include "support/FakeScreens.h"
#include "support/WorkspaceFixture.h"
#include "ui/Toast.h"

#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace velmora::test;

// Drives the static WorkspaceRunner calls against the fake desk, windows, clock and URL opener of
// a WorkspaceFixture. Opening a workspace with window slots runs one placement pass at once and
// leaves a timer behind while a slot is still unplaced. The tests then move the clock and fire
// that timer themselves, and call DeferredRunningApps::settle() so that a started app appears on
// the desk. The placement chain belongs to the class and not to an object, so a later open() or a
// cancelPlacement() ends the one before. Capturing goes the other way and turns the windows on the
// desk into slots.
const QSet<QString> kProtected{QStringLiteral("org.example.Guarded")};

TEST(WorkspaceRunnerTest, OpensItemsInOrderAndSetsTheOtherAppsAside) {
    // The desk and the items are the same for the three choices; only the log lines between the
    // last open and the final activate differ. Finder, velmora itself, the protected app, the
    // helper and the app without an identifier appear in none of the logs.
    const struct Row {
        Workspace::Others others;
        QStringList log;
    } rows[] = {
        {Workspace::Others::keep, {"open mail", "open notes", "activate mail"}},
        {Workspace::Others::hide,
         {"open mail", "open notes", "hide chat", "hide chat", "activate mail"}},
        {Workspace::Others::quit,
         {"open mail", "open notes", "quit chat", "quit chat", "activate mail"}},
    };
    for (const Row& row : rows) {
        WorkspaceFixture f;
        f.knownApps({"mail"});
        // notes is not among the known apps, so its "open" line depends on this lookup by bundle
        // ID.
        f.lookup->byBundleID.insert(QStringLiteral("notes"), QStringLiteral("/apps/notes"));
        f.desk->add(QStringLiteral("mail"));
        f.desk->add(QStringLiteral("chat"));
        f.desk->add(QStringLiteral("chat")); // a second instance is treated too
        f.desk->add(QStringLiteral("com.apple.finder"));
        f.desk->add(Workspace::kOwnBundleID);
        f.desk->add(QStringLiteral("org.example.Guarded"));
        f.desk->add(QStringLiteral("tray-helper"), false, false); // not a regular app
        f.desk->add(QString());                                   // no identifier
        // "gone" is neither known nor found by the lookup. It leaves no line in the log and does
        // not keep notes, which comes after it, from opening.
        Workspace w = WorkspaceFixture::workspace(QStringLiteral("Writing"),
                                                  {"mail", "gone", "notes"}, row.others);
        w.items.insert(1, Workspace::Item::file(QStringLiteral("/home/me/Draft one.txt")));
        w.items.append(Workspace::Item::url(QStringLiteral("https://example.com/a?b=1")));
        // Text that is no link is skipped, and the mailto item after it still opens.
        w.items.append(Workspace::Item::url(QStringLiteral("no link")));
        w.items.append(Workspace::Item::url(QStringLiteral("mailto:someone@example.com")));

        WorkspaceRunner::open(w, kProtected);

        EXPECT_EQ(f.desk->log, row.log) << Workspace::text(row.others).toStdString();
        EXPECT_EQ(f.urls->opened,
                  QStringList({"file:///home/me/Draft one.txt", "https://example.com/a?b=1",
                               "mailto:someone@example.com"}));
        EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("Writing workspace"));
        EXPECT_EQ(WorkspaceRunner::placementTimer(), nullptr); // no window slots
    }
}

// Builds a slot without a screen name. The index counts an app's windows from 0, so index 1 means
// its second window.
Workspace::WindowSlot slot(const QString& id, qint64 index, QRectF frame) {
    return {id, index, {frame.x(), frame.y(), frame.width(), frame.height()}, std::nullopt};
}

TEST(WorkspaceRunnerTest, PlacementPassesEveryHalfSecondUntilPlacedOrEightSecondsPassed) {
    WorkspaceFixture f;
    f.knownApps({"editor", "viewer"});
    const auto& viewer = f.desk->add(QStringLiteral("viewer"));
    const auto fixed = f.windows->add(viewer.pid, QRectF(0, 0, 300, 300), std::nullopt);
    f.windows->entries[fixed].movable = false; // refuses every frame
    Workspace w = WorkspaceFixture::workspace(QStringLiteral("Code"), {"editor", "viewer"});
    // The two slots stay open for different reasons: the editor has no second window yet, and the
    // viewer's window exists but refuses its frame.
    w.windows = {slot("editor", 1, {10, 20, 800, 600}), slot("viewer", 0, {5, 5, 400, 300})};

    WorkspaceRunner::open(w, {});
    ASSERT_NE(WorkspaceRunner::placementTimer(), nullptr); // the first pass ran at once
    EXPECT_EQ(WorkspaceRunner::placementTimer()->interval(), 500);
    // The one request is the viewer's; the editor has no window to ask for during the first pass.
    EXPECT_EQ(f.windows->frameRequests.size(), 1);

    // The editor starts and shows its first window, then its second.
    DeferredRunningApps::settle();
    const qint64 editorPid = f.desk->apps.last().pid;
    const auto first = f.windows->add(editorPid, QRectF(0, 0, 200, 200), std::nullopt);
    // The clock moves before the timer fires, so the pass sees the time at which it would run. The
    // timer is dereferenced, so this may be called only while a chain is alive.
    auto passOnce = [&] {
        f.clock->advance(0.5);
        fireTimer(*WorkspaceRunner::placementTimer());
        DeferredRunningApps::settle();
    };
    passOnce();
    // With one window the editor has only index 0. The slot asks for index 1, so this window must
    // not be moved in its place.
    EXPECT_EQ(f.windows->entries[first].frame, QRectF(0, 0, 200, 200));
    const auto second = f.windows->add(editorPid, QRectF(0, 0, 200, 200), std::nullopt);
    passOnce();
    EXPECT_EQ(f.windows->entries[second].frame, QRectF(10, 20, 800, 600));
    // Taken once the editor's slot is done. From here each pass adds one request, the viewer's,
    // because a placed slot is not asked for again.
    const auto placedRequests = f.windows->frameRequests.size();

    // The refusing window is tried until the pass that starts at the deadline.
    int passes = 0;
    // Ends only when the runner drops its timer after the last pass.
    while (WorkspaceRunner::placementTimer()) {
        passOnce();
        ++passes;
    }
    // The two passes above brought the clock to 1.0 s, which leaves (8.0 - 1.0) / 0.5 = 14. The
    // pass at exactly 8.0 s still makes its request.
    EXPECT_EQ(passes, 14); // passes at 1.5 s ... 8.0 s
    EXPECT_EQ(f.windows->frameRequests.size(), placedRequests + 14);
    EXPECT_EQ(f.windows->frameRequests.last().second, QRectF(5, 5, 400, 300));
}

TEST(WorkspaceRunnerTest, ANewOpeningOrACancelStopsTheEarlierChain) {
    WorkspaceFixture f;
    f.knownApps({"editor"});
    Workspace a = WorkspaceFixture::workspace(QStringLiteral("A"), {"editor"});
    a.windows = {slot("editor", 0, {10, 20, 800, 600})};
    WorkspaceRunner::open(a, {});
    // QPointer turns null when the timer is destroyed, so the check below is about the timer
    // object and not just about what placementTimer() returns.
    QPointer<QTimer> old = WorkspaceRunner::placementTimer();
    ASSERT_TRUE(old);
    const quint64 generation = WorkspaceRunner::placementGeneration();

    // B has no apps and no slots and so starts no chain of its own; the new opening alone ends
    // A's.
    WorkspaceRunner::open(WorkspaceFixture::workspace(QStringLiteral("B"), {}), {});
    EXPECT_FALSE(old); // the chain and its timer are gone
    EXPECT_GT(WorkspaceRunner::placementGeneration(), generation);

    // A window of A's app appearing now is left where it is.
    DeferredRunningApps::settle();
    const auto window = f.windows->add(f.desk->apps.last().pid, QRectF(1, 1, 300, 300), {});
    DeferredRunningApps::settle();
    EXPECT_EQ(f.windows->entries[window].frame, QRectF(1, 1, 300, 300));

    // The editor's window exists by now, so the pass inside open() fills the only slot and no
    // timer is needed.
    WorkspaceRunner::open(a, {});
    ASSERT_TRUE(WorkspaceRunner::placementTimer() == nullptr); // placed at once
    EXPECT_EQ(f.windows->entries[window].frame, QRectF(10, 20, 800, 600));
    f.windows->entries[window].frame = QRectF(1, 1, 300, 300);
    f.windows->entries[window].pid = 0; // gone, so the next chain keeps trying
    WorkspaceRunner::open(a, {});
    ASSERT_TRUE(WorkspaceRunner::placementTimer());
    WorkspaceRunner::cancelPlacement();
    EXPECT_EQ(WorkspaceRunner::placementTimer(), nullptr);
}

TEST(WorkspaceRunnerTest, WithoutTrustTheHintStaysAfterTheWorkspaceToast) {
    WorkspaceFixture f;
    f.windows->trusted = false;
    Workspace w = WorkspaceFixture::workspace(QStringLiteral("Code"), {});
    w.windows = {slot("editor", 0, {10, 20, 800, 600})};
    WorkspaceRunner::open(w, {});
    // The workspace has a slot, yet no chain starts: without trust, further passes could not place
    // anything.
    EXPECT_EQ(WorkspaceRunner::placementTimer(), nullptr);
    EXPECT_EQ(ModelFixture::lastToast(),
              QStringLiteral("Window positions not restored: velmora needs a window manager "
                             "that lets it move windows"));
    EXPECT_EQ(Toast::pendingFadeOut()->interval(), 4000);
}

TEST(WorkspaceRunnerTest, CaptureKeepsWindowsLargerThanFortyPointsWithTheirScreen) {
    WorkspaceFixture f;
    f.screens->list = {{QStringLiteral("Main"), QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 870)}};
    const qint64 pid = f.desk->add(QStringLiteral("editor")).pid;
    f.desk->add(QStringLiteral("idle"));
    f.windows->add(pid, QRectF(0, 0, 40, 300), {});      // index 0: too narrow
    // 41 by 41 lies just above the limit. The neighbours with a width or a height of exactly 40
    // are dropped, so both sides must be larger than 40.
    f.windows->add(pid, QRectF(100, 50, 41, 41), {});    // index 1: kept
    f.windows->add(pid, std::nullopt, {});               // index 2: no frame
    f.windows->add(pid, QRectF(3000, 50, 500, 400), {}); // index 3: on no screen
    f.windows->add(pid, QRectF(10, 10, 500, 40), {});    // index 4: too low
    // "idle" runs without windows and "off" does not run at all; neither adds a slot or disturbs
    // the capture.
    Workspace w = WorkspaceFixture::workspace(QStringLiteral("Code"), {"editor", "idle", "off"});

    const auto captured = WorkspaceRunner::captureWindows(w);
    ASSERT_EQ(captured.size(), 2);
    // The index counts all of the app's windows, including those left out. The kept window stays 1
    // although it is the first one captured, since placement looks windows up by that same
    // position.
    Workspace::WindowSlot expected = slot("editor", 1, {100, 50, 41, 41});
    expected.screenName = QStringLiteral("Main");
    EXPECT_EQ(captured[0], expected);
    // A window that lies on no screen is kept, only without a screen name.
    EXPECT_EQ(captured[1].index, 3);
    EXPECT_EQ(captured[1].screenName, std::nullopt);

    f.windows->trusted = false;
    EXPECT_TRUE(WorkspaceRunner::captureWindows(w).isEmpty());
}

} // namespace
} // namespace velmora
