// Opening the time machine window on a full week of desk history, and the
// main thread's share of a periodic desk snapshot of 40 windows, on fake
// windows and on a real X11 display.

#include "DeskBench.h"
#include "Target.h"
#include "app/AppModel.h"
#include "launcher/IconCache.h"
#include "platform/Platform.h"
#include "platform/local/LocalWindowSystem.h"
#include "platform/local/X11Desktop.h"
#include "smart/DeskRecorder.h"
#include "support/FakeServices.h"
#include "support/FakeWindowSystem.h"
#include "support/ModelFixture.h"
#include "support/TestSupport.h"
#include "support/X11Fixture.h"
#include "timemachine/TimeMachineView.h"

#include <QDir>
#include <QFileInfo>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace velmora;
using namespace velmora::test;

QString appID(int i) {
    return QStringLiteral("com.example.app%1").arg(i);
}

/// A model of 40 installed apps, the first 20 running, in a temporary home
/// with a desk recorder of its own.
struct Scene {
    TempHome home;
    FreshServices services;
    std::shared_ptr<FakeRunningApps> running = std::make_shared<FakeRunningApps>();
    PlatformScope<RunningApps> runningScope{running};
    AppModel model;
    AppModelScope scope{model};
    Shared<DeskRecorder>::Scope recorder;
    Shared<IconCache>::Scope icons;

    Scene() {
        QHash<QString, InstalledApp> apps;
        for (int i = 0; i < 40; ++i)
            apps.insert(appID(i), {appID(i), QStringLiteral("App %1").arg(i),
                                   QStringLiteral("/apps/") + appID(i)});
        model.setApps(apps);
        // The icons are decoded already, as they are once the app has run a while.
        for (int i = 0; i < 40; ++i) {
            QImage icon(128, 128, QImage::Format_ARGB32_Premultiplied);
            icon.fill(QColor::fromHsv((i * 47) % 360, 160, 230));
            IconCache::shared().store(icon, appID(i));
        }
        for (int i = 0; i < 20; ++i) {
            RunningApps::App app;
            app.bundleID = appID(i);
            app.pid = 1000 + i;
            running->apps.append(app);
        }
    }
};

/// The window opened on 7 days of 96 snapshots (every 15 minutes) of 20
/// apps with 20 windows each: built, shown, laid out and painted once.
void BM_TimeMachineOpen(benchmark::State& state) {
    Scene scene;
    writeWeek(DeskRecorder::shared().history(),
              QDateTime(QDate::currentDate().addDays(-6), QTime(0, 0)));
    for (auto _ : state) {
        TimeMachineView view;
        view.resize(900, 620);
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.show();
        benchmark::DoNotOptimize(view.grab());
        if (view.all().size() != 7 * 96)
            state.SkipWithError("unexpected snapshot count");
    }
    bench::target(state, "≤ 50 ms", "7 days x 96 snapshots x 20 windows");
}
BENCHMARK(BM_TimeMachineOpen)->Unit(benchmark::kMillisecond);

/// One periodic snapshot as the main thread sees it: the desk read and the
/// snapshot handed to the writer, whose work (day file and prune) is waited
/// for outside the timing.
void snapshotLoop(benchmark::State& state) {
    DeskRecorder& recorder = DeskRecorder::shared();
    for (auto _ : state) {
        recorder.snapshot(DeskSnapshot::Reason::periodic);
        state.PauseTiming();
        recorder.flush();
        state.ResumeTiming();
    }
}

/// Two windows for each of the 20 running apps of the scene, on fake windows.
std::shared_ptr<FakeWindowSystem> fakeWindows() {
    auto windows = std::make_shared<FakeWindowSystem>();
    for (int i = 0; i < 20; ++i) {
        windows->add(1000 + i, QRectF(40.0 * i, 30, 800, 600), std::nullopt);
        windows->add(1000 + i, QRectF(60.0 * i, 90, 640, 480), std::nullopt);
    }
    return windows;
}

/// 20 running apps with two windows each, on fake windows.
void BM_DeskSnapshotCapture(benchmark::State& state) {
    Scene scene;
    const PlatformScope<WindowSystem> windowsScope(fakeWindows());
    snapshotLoop(state);
    bench::target(state, "≤ 5 ms of the main thread", "20 apps, 40 windows, fake windows");
}
BENCHMARK(BM_DeskSnapshotCapture)->Unit(benchmark::kMillisecond);

/// A burst of N snapshots as a script that opens workspaces in a loop makes
/// them: each taken before a workspace opened (such are never skipped), one
/// right after the other on the main thread, until the last is on disk; the
/// day file starts empty at every burst. "per_snapshot" stays about the same
/// whatever N: the writer takes every snapshot that came while it wrote the
/// last ones, so a burst reads and writes its day file a few times, not once
/// per snapshot (which grew with the square of N).
void BM_DeskSnapshotBurst(benchmark::State& state) {
    const int count = int(state.range(0));
    Scene scene;
    const PlatformScope<WindowSystem> windowsScope(fakeWindows());
    DeskRecorder& recorder = DeskRecorder::shared();
    qint64 dayBytes = 0;
    for (auto _ : state) {
        for (int i = 0; i < count; ++i)
            recorder.snapshot(DeskSnapshot::Reason::beforeWorkspace);
        recorder.flush();
        state.PauseTiming();
        const DeskHistory& history = recorder.history();
        if (history.all().size() != count)
            state.SkipWithError("the burst was not stored whole");
        dayBytes = 0;
        for (const QFileInfo& day : QDir(history.folder()).entryInfoList(QDir::Files))
            dayBytes += day.size();
        (void)history.forget();
        state.ResumeTiming();
    }
    state.counters["per_snapshot"] = benchmark::Counter(
        count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["day_MB"] = double(dayBytes) / 1e6;
    bench::target(state, "", "20 apps, 40 windows, fake windows");
}
BENCHMARK(BM_DeskSnapshotBurst)
    ->Arg(250)
    ->Arg(1000)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/// The same desk as real windows on a private Xvfb display with openbox,
/// read over the app's own X11 connection.
void BM_DeskSnapshotCaptureX11(benchmark::State& state) {
    QString whyNot;
    const auto x11 = X11Fixture::start(&whyNot);
    if (!x11) {
        state.SkipWithError(("no X11 display: " + whyNot.toStdString()).c_str());
        return;
    }
    Scene scene;
    QList<qint64> pids;
    for (int i = 0; i < 20; ++i)
        pids.append(x11->startIdleProcess());
    for (int i = 0; i < 20; ++i) {
        scene.running->apps[i].pid = pids[i];
        for (int w = 0; w < 2; ++w) {
            X11Fixture::WindowSpec spec;
            spec.pid = pids[i];
            spec.instance = "app";
            spec.className = "App";
            spec.geometry = QRect(40 * i + 20 * w, 30 + 20 * w, 600, 400);
            if (x11->openWindow(spec) == 0)
                state.SkipWithError("a window did not appear");
        }
    }
    const PlatformScope<WindowSystem> windowsScope(
        std::make_shared<LocalWindowSystem>(X11Desktop::open(x11->name())));
    snapshotLoop(state);
    bench::target(state, "≤ 5 ms of the main thread", "20 apps, 40 windows, Xvfb with openbox");
}
BENCHMARK(BM_DeskSnapshotCaptureX11)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace
