// Running apps and other apps' windows on a real X11 display (Xvfb) with a
// real EWMH window manager (openbox). The windows are the test's own; the
// processes they claim are idle child processes.

#include "platform/local/X11Desktop.h"
#include "platform/local/DesktopRunningApps.h"
#include "platform/local/LocalIdleTime.h"
#include "platform/local/LocalRunningApps.h"
#include "platform/local/LocalWindowSystem.h"

#include "support/FakeServices.h"
#include "support/X11Fixture.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace velmora;
using namespace velmora::test;

namespace {

using Spec = X11Fixture::WindowSpec;

Spec window(qint64 pid, const char* instance, const char* cls, std::optional<QString> title = {},
            QRect geometry = QRect(100, 100, 300, 200)) {
    Spec s;
    s.pid = pid;
    s.instance = instance;
    s.className = cls;
    s.title = std::move(title);
    s.geometry = geometry;
    return s;
}

std::optional<RunningApps::App> find(const QList<RunningApps::App>& apps, qint64 pid) {
    for (const RunningApps::App& app : apps)
        if (app.pid == pid)
            return app;
    return std::nullopt;
}

} // namespace

TEST(X11DesktopTest, RunningAppsAreTheProcessesOwningManagedWindowsMatchedToInstalledApps) {
    VELMORA_START_X11(x);
    auto desktop = X11Desktop::open(x->name());
    ASSERT_TRUE(desktop);
    ASSERT_TRUE(desktop->hasWindowManager());

    const qint64 byClass = x->startIdleProcess();
    const qint64 byFileID = x->startIdleProcess();
    const qint64 byProgram = x->startIdleProcess();
    const qint64 before = x->startIdleProcess();
    // Running before the list is first read: listed, but not a launch.
    ASSERT_NE(x->openWindow(window(before, "early", "Early")), 0u);

    auto started = std::make_shared<FakeRunningApps>();
    DesktopRunningApps apps(started, desktop);
    const QString sleepProgram =
        QFileInfo(QStandardPaths::findExecutable(QStringLiteral("sleep"))).canonicalFilePath();
    apps.setKnownApps({
        {QStringLiteral("org.example.Writer"), QStringLiteral("/apps/writer.desktop"),
         QStringLiteral("WriterMain"), QString()},
        {QStringLiteral("org.example.Viewer"), QStringLiteral("/apps/viewer.desktop"), QString(),
         QString()},
        {QStringLiteral("com.example.Idle"), QStringLiteral("/apps/Idle.app"), QString(),
         sleepProgram},
    });
    QList<RunningApps::App> launches;
    apps.observeLaunches([&](const RunningApps::App& app) { launches.append(app); });

    // Class names compare ignoring case; the file ID stands in for a missing
    // window class of the entry; the program is the last resort.
    const auto w1 = x->openWindow(window(byClass, "writer", "writermain", QStringLiteral("One")));
    const auto w2 = x->openWindow(window(byFileID, "viewer", "ORG.EXAMPLE.VIEWER"));
    const auto w3 = x->openWindow(window(byProgram, "", ""));
    const auto w4 = x->openWindow(window(byClass, "writer", "writermain", QStringLiteral("Two")));
    ASSERT_TRUE(w1 && w2 && w3 && w4);
    ASSERT_TRUE(X11Fixture::waitFor([&] { return launches.size() >= 3; }));

    const auto running = apps.running();
    ASSERT_EQ(running.size(), 4);
    const qint64 order[] = {before, byClass, byFileID, byProgram};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(running[i].pid, order[i]) << i;
    EXPECT_EQ(running[1].bundleID, QStringLiteral("org.example.Writer"));
    EXPECT_EQ(running[1].bundlePath, QStringLiteral("/apps/writer.desktop"));
    EXPECT_EQ(running[2].bundleID, QStringLiteral("org.example.Viewer"));
    EXPECT_EQ(running[3].bundleID, QStringLiteral("com.example.Idle"));
    for (const auto& app : running) {
        EXPECT_TRUE(app.regular);
        EXPECT_FALSE(app.hidden);
        EXPECT_GT(app.processStart, 0u);
    }

    // One launch per new process (its second window is no launch), none for
    // the process running before.
    QList<qint64> launched;
    for (const auto& app : launches)
        launched.append(app.pid);
    EXPECT_EQ(launched, (QList<qint64>{byClass, byFileID, byProgram}));
    EXPECT_EQ(launches[0].bundleID, QStringLiteral("org.example.Writer"));

    // A process this app started is named by its start, before any match.
    RunningApps::App mine;
    mine.pid = x->startIdleProcess();
    mine.bundleID = QStringLiteral("com.example.Mine");
    mine.bundlePath = QStringLiteral("/apps/Mine.app");
    started->apps.append(mine);
    const auto windowless = apps.running();
    EXPECT_EQ(windowless.last().bundleID, QStringLiteral("com.example.Mine")); // no window yet
    ASSERT_NE(x->openWindow(window(mine.pid, "writer", "WriterMain")), 0u);
    ASSERT_TRUE(X11Fixture::waitFor([&] {
        const auto app = find(apps.running(), mine.pid);
        return app && app->processStart != 0;
    }));
    EXPECT_EQ(find(apps.running(), mine.pid)->bundleID, QStringLiteral("com.example.Mine"));
    EXPECT_EQ(apps.running().size(), 5);

    // A window claiming our own process belongs to this app.
    ASSERT_NE(x->openWindow(window(::getpid(), "velmora", "Velmora")), 0u);
    EXPECT_EQ(find(apps.running(), ::getpid())->bundleID, DesktopRunningApps::ownBundleID());

    // Opening an app that runs, whoever started it, starts no second one.
    int answers = 0;
    apps.openApplication(QStringLiteral("/apps/writer.desktop"), false,
                         [&](const std::optional<QString>& error) {
                             EXPECT_FALSE(error);
                             ++answers;
                         });
    ASSERT_TRUE(X11Fixture::waitFor([&] { return answers == 1; }));
    EXPECT_TRUE(started->opened.isEmpty());
    apps.openApplication(QStringLiteral("/apps/other.desktop"), false, [](const auto&) {});
    EXPECT_EQ(started->opened, QStringList{"/apps/other.desktop"});
}

TEST(X11DesktopTest, AProcessIsOneLaunchWhateverItsWindowsDoAndThisAppNone) {
    VELMORA_START_X11(x);
    auto desktop = X11Desktop::open(x->name());
    ASSERT_TRUE(desktop);
    DesktopRunningApps apps(std::make_shared<FakeRunningApps>(), desktop);
    QList<qint64> launched;
    apps.observeLaunches([&](const RunningApps::App& app) { launched.append(app.pid); });
    const auto listed = [&](qint64 pid) { return find(apps.running(), pid).has_value(); };

    // This app's window and another process's window come, go and come
    // back, as the launcher's does at each showing and an app's between
    // its windows. A new process's window after each change is a launch
    // that shows the change was looked at.
    const qint64 pid = x->startIdleProcess();
    QList<qint64> expected{pid};
    const auto marked = [&] {
        const qint64 marker = x->startIdleProcess();
        expected.append(marker);
        const auto w = x->openWindow(window(marker, "marker", "Marker"));
        return w && X11Fixture::waitFor([&] { return launched.contains(marker); }) ? w : 0;
    };
    for (int round = 0; round < 2; ++round) {
        const auto own = x->openWindow(window(::getpid(), "velmora", "Velmora"));
        const auto other = x->openWindow(window(pid, "app", "App"));
        ASSERT_TRUE(own && other);
        const auto shown = marked();
        ASSERT_TRUE(shown);
        for (const auto w : {own, other, shown})
            x->destroyWindow(w);
        ASSERT_TRUE(X11Fixture::waitFor([&] { return !listed(::getpid()) && !listed(pid); }));
        const auto gone = marked();
        ASSERT_TRUE(gone);
        x->destroyWindow(gone);
    }
    EXPECT_EQ(launched, expected);
}

TEST(X11DesktopTest, HideShowActivateQuitAndForceQuitAnApp) {
    VELMORA_START_X11(x);
    auto desktop = X11Desktop::open(x->name());
    ASSERT_TRUE(desktop);
    DesktopRunningApps apps(std::make_shared<FakeRunningApps>(), desktop);
    const qint64 pid = x->startIdleProcess();
    const qint64 otherPid = x->startIdleProcess();
    const auto a = x->openWindow(window(pid, "app", "App", QStringLiteral("A")));
    const auto b = x->openWindow(window(pid, "app", "App", QStringLiteral("B")));
    const auto other = x->openWindow(window(otherPid, "other", "Other"));
    ASSERT_TRUE(a && b && other);
    const auto app = [&] { return *find(apps.running(), pid); };

    apps.hide(app());
    ASSERT_TRUE(X11Fixture::waitFor([&] { return app().hidden; }));
    EXPECT_TRUE(desktop->isIconified(a));
    EXPECT_TRUE(desktop->isIconified(b));
    EXPECT_FALSE(find(apps.running(), otherPid)->hidden);

    // One window shown again is enough for the app not to count as hidden.
    desktop->activate(b);
    ASSERT_TRUE(X11Fixture::waitFor([&] { return !desktop->isIconified(b); }));
    EXPECT_FALSE(app().hidden);

    apps.hide(app());
    ASSERT_TRUE(X11Fixture::waitFor([&] { return app().hidden; }));
    apps.unhide(app());
    ASSERT_TRUE(
        X11Fixture::waitFor([&] { return !desktop->isIconified(a) && !desktop->isIconified(b); }));
    // The first window ends in front.
    EXPECT_TRUE(X11Fixture::waitFor([&] { return x->activeWindow() == a; }));

    desktop->activate(other);
    ASSERT_TRUE(X11Fixture::waitFor([&] { return x->activeWindow() == other; }));
    apps.activate(app());
    ASSERT_TRUE(X11Fixture::waitFor([&] { return x->activeWindow() == a; }));

    apps.terminate(app());
    ASSERT_TRUE(X11Fixture::waitFor([&] { return x->closeRequested(a) && x->closeRequested(b); }));
    EXPECT_FALSE(x->closeRequested(other));

    // A listed app whose process has since been replaced is never killed.
    RunningApps::App stale = app();
    stale.processStart += 1;
    apps.forceTerminate(stale);
    EXPECT_FALSE(x->waitForExit(pid, 200));
    apps.forceTerminate(app());
    EXPECT_TRUE(x->waitForExit(pid));
}

TEST(X11DesktopTest, WindowsOfAProcessWithFramesTitlesMovesAndRaising) {
    VELMORA_START_X11(x);
    auto desktop = X11Desktop::open(x->name());
    ASSERT_TRUE(desktop);
    LocalWindowSystem system(desktop, [] { return LocalWindowSystem::Mapping{}; });
    ASSERT_TRUE(system.isTrusted());

    const qint64 pid = x->startIdleProcess();
    const auto titled = x->openWindow(
        window(pid, "doc", "Doc", QStringLiteral("Résumé — draft"), QRect(50, 60, 320, 240)));
    const auto untitled = x->openWindow(window(pid, "doc", "Doc", std::nullopt));
    Spec fixedSpec = window(pid, "doc", "Doc", QString(), QRect(400, 300, 200, 150));
    fixedSpec.fixedSize = true;
    const auto fixed = x->openWindow(fixedSpec);
    const auto foreign = x->openWindow(window(x->startIdleProcess(), "x", "X"));
    ASSERT_TRUE(titled && untitled && fixed && foreign);

    EXPECT_EQ(system.windows(pid), (QList<WindowSystem::Window>{titled, untitled, fixed}));
    EXPECT_TRUE(system.windows(999999).isEmpty());

    EXPECT_EQ(system.title(titled), QStringLiteral("Résumé — draft"));
    EXPECT_EQ(system.title(untitled), std::nullopt);
    EXPECT_EQ(system.title(fixed), QString());

    // The frame holds the client area and the manager's decorations.
    const auto frame = system.frame(titled);
    ASSERT_TRUE(frame);
    const QRect client = x->clientRect(titled);
    EXPECT_EQ(client.size(), QSize(320, 240));
    EXPECT_TRUE(frame->toRect().contains(client));
    EXPECT_GT(client.top() - frame->top(), 0) << "title bar above the client";
    EXPECT_GT(frame->width(), client.width());

    // The frame, not the client, lands at the requested rectangle.
    const QRectF target(200, 150, 500, 380);
    EXPECT_TRUE(system.setFrame(target, titled));
    EXPECT_EQ(system.frame(titled), target);
    EXPECT_EQ(x->clientRect(titled).width(),
              500 - (frame->width() - 320)); // the decorations kept their size
    // Asking for the frame it already has succeeds at once.
    EXPECT_TRUE(system.setFrame(target, titled));

    // A window of fixed size may move but refuses the size: not placed.
    EXPECT_FALSE(system.setFrame(QRectF(10, 10, 600, 500), fixed));

    // The primary screen's corner is the origin of the app's coordinates.
    LocalWindowSystem shifted(desktop, [] {
        return LocalWindowSystem::Mapping{QPointF(100, 50), 1.0};
    });
    EXPECT_EQ(shifted.frame(titled), target.translated(-100, -50));
    EXPECT_TRUE(shifted.setFrame(QRectF(0, 0, 400, 300), titled));
    EXPECT_EQ(system.frame(titled), QRectF(100, 50, 400, 300));

    // All frames asked for at once are the frames one by one, in order, no
    // window's included, and go through the mapping the same way.
    const QList<WindowSystem::Window> all{titled, untitled, fixed, foreign, 0};
    QList<std::optional<QRectF>> oneByOne;
    for (const WindowSystem::Window w : all)
        oneByOne.append(system.frame(w));
    EXPECT_EQ(system.frames(all), oneByOne);
    EXPECT_FALSE(oneByOne.back());
    EXPECT_EQ(shifted.frames({titled, fixed}),
              (QList<std::optional<QRectF>>{shifted.frame(titled), shifted.frame(fixed)}));

    system.raise(untitled);
    ASSERT_TRUE(X11Fixture::waitFor([&] { return x->activeWindow() == untitled; }));
}

// A real client started with a position of the user's ("-geometry +X+Y",
// USPosition in its size hints) is placed by its outer frame all the same,
// wherever it is asked to go.
TEST(X11DesktopTest, AClientWithAUserPositionIsPlacedByItsFrame) {
    VELMORA_START_X11(x);
    auto desktop = X11Desktop::open(x->name());
    ASSERT_TRUE(desktop);
    QProcess client;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromUtf8(x->name()));
    client.setProcessEnvironment(environment);
    client.start(QStringLiteral("xmessage"),
                 {QStringLiteral("-name"), QStringLiteral("placed"), QStringLiteral("-geometry"),
                  QStringLiteral("300x200+40+60"), QStringLiteral("velmora")});
    ASSERT_TRUE(client.waitForStarted()) << "xmessage (x11-utils) is needed";
    X11Desktop::Window w = 0;
    ASSERT_TRUE(X11Fixture::waitFor([&] {
        for (const X11Desktop::Window c : desktop->clients())
            if (const auto cls = desktop->wmClass(c); cls && cls->instance == "placed")
                w = c;
        return w != 0;
    }));
    for (const QRect target : {QRect(100, 120, 320, 240), QRect(0, 0, 320, 240),
                               QRect(100, 120, 400, 260), QRect(500, 300, 200, 150)}) {
        EXPECT_TRUE(desktop->setFrame(w, target)) << target.x() << "," << target.y();
        EXPECT_EQ(desktop->frame(w), target);
    }
    client.kill();
    client.waitForFinished();
}

TEST(X11DesktopTest, VanishedWindowsAndAVanishedManagerAreAnswersNotCrashes) {
    VELMORA_START_X11(x);
    auto desktop = X11Desktop::open(x->name());
    ASSERT_TRUE(desktop);
    LocalWindowSystem system(desktop, [] { return LocalWindowSystem::Mapping{}; });
    auto started = std::make_shared<FakeRunningApps>();
    DesktopRunningApps apps(started, desktop);
    const qint64 pid = x->startIdleProcess();
    const auto w = x->openWindow(window(pid, "gone", "Gone", QStringLiteral("Soon gone")));
    ASSERT_NE(w, 0u);
    x->destroyWindow(w);
    ASSERT_TRUE(X11Fixture::waitFor([&] { return !desktop->clients().contains(w); }));

    const int errors = desktop->errorCount();
    EXPECT_FALSE(system.frame(w));
    EXPECT_EQ(system.frames({w}), QList<std::optional<QRectF>>{std::nullopt});
    EXPECT_FALSE(system.title(w));
    EXPECT_FALSE(system.setFrame(QRectF(0, 0, 100, 100), w));
    EXPECT_FALSE(desktop->isIconified(w));
    system.raise(w);
    EXPECT_GT(desktop->errorCount(), errors);
    EXPECT_EQ(find(apps.running(), pid), std::nullopt);

    // A manager that died leaves its properties behind; it is gone all the
    // same, and the running apps are again the processes this app started.
    RunningApps::App mine;
    mine.bundleID = QStringLiteral("com.example.Mine");
    mine.pid = pid;
    started->apps = {mine};
    x->stopWindowManager();
    ASSERT_TRUE(X11Fixture::waitFor([&] { return !desktop->hasWindowManager(); }));
    EXPECT_FALSE(system.isTrusted());
    EXPECT_TRUE(system.windows(pid).isEmpty());
    EXPECT_EQ(apps.running(), started->apps);
}

TEST(X11DesktopTest, ScreensOfAnX11DisplayAreNamedByConnectorWithoutEdid) {
    VELMORA_START_X11(x);
    // Xvfb's one output reports no monitor maker or model.
    QString failure;
    EXPECT_EQ(x->screenNames(&failure), QStringList{QStringLiteral("screen")})
        << failure.toStdString();
}

TEST(X11DesktopTest, IdleTimeComesFromTheScreenSaverExtensionAndIsUnknownWithoutADisplay) {
    EXPECT_FALSE(LocalIdleTime(nullptr).secondsSinceLastInput());
    VELMORA_START_X11(x);
    auto desktop = X11Desktop::open(x->name());
    ASSERT_TRUE(desktop);
    const auto idle = LocalIdleTime(desktop).secondsSinceLastInput();
    ASSERT_TRUE(idle);
    EXPECT_GE(*idle, 0.0);
    // The display came up moments ago; nobody has been away for an hour.
    EXPECT_LT(*idle, 3600.0);
}
