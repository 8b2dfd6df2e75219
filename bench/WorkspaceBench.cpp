// Opening a workspace over a busy desk, and one keystroke in the editor's
// name field with its save, on fake desk services.

#include "Target.h"
#include "app/AppModel.h"
#include "platform/Platform.h"
#include "smart/DeskRecorder.h"
#include "support/FakeDesk.h"
#include "support/FakeServices.h"
#include "support/FakeWindowSystem.h"
#include "support/ModelFixture.h"
#include "support/TestSupport.h"
#include "workspacesview/WorkspaceEditor.h"
#include "workspacesview/WorkspacesView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace velmora;
using namespace velmora::test;

/// Fake desk services for the length of a benchmark.
struct Desk {
    std::shared_ptr<FakeRunningApps> running = std::make_shared<FakeRunningApps>();
    std::shared_ptr<FakeWindowSystem> windows = std::make_shared<FakeWindowSystem>();
    std::shared_ptr<FakeUrlOpener> urls = std::make_shared<FakeUrlOpener>();
    PlatformScope<RunningApps> runningScope{running};
    PlatformScope<WindowSystem> windowsScope{windows};
    PlatformScope<UrlOpener> urlsScope{urls};
};

QHash<QString, InstalledApp> apps(int count) {
    QHash<QString, InstalledApp> out;
    for (int i = 0; i < count; ++i) {
        const QString id = QStringLiteral("org.example.app%1").arg(i);
        out.insert(id, {id, QStringLiteral("App %1").arg(i), QStringLiteral("/apps/") + id});
    }
    return out;
}

/// A workspace of N items (apps, half of them running, then a file and a
/// link) that hides the others, with one window slot per app item.
void BM_WorkspaceOpen(benchmark::State& state) {
    bench::target(state, "≤ 5 ms");
    const int items = int(state.range(0));
    TempHome home;
    FreshServices services;
    Desk desk;
    AppModel model;
    AppModelScope scope(model);
    model.setApps(apps(200));
    for (int i = 0; i < 50; ++i) {
        RunningApps::App app;
        app.bundleID = QStringLiteral("org.example.app%1").arg(i * 2);
        app.pid = 1000 + i;
        desk.running->apps.append(app);
        desk.windows->add(app.pid, QRectF(0, 0, 800, 600), std::nullopt);
    }
    Workspace w;
    w.id = QUuid::createUuid();
    w.name = QStringLiteral("Bench");
    w.others = Workspace::Others::hide;
    for (int i = 0; i < items - 2; ++i) {
        const QString id = QStringLiteral("org.example.app%1").arg(i);
        w.items.append(Workspace::Item::app(id));
        w.windows.append({id, 0, {10.0 * i, 10, 800, 600}, std::nullopt});
    }
    w.items.append(Workspace::Item::file(QStringLiteral("/home/me/Notes.txt")));
    w.items.append(Workspace::Item::url(QStringLiteral("https://example.com/")));
    model.setWorkspaces({w});
    for (auto _ : state) {
        model.open(w, std::nullopt);
        state.PauseTiming();
        model.setSession(std::nullopt);
        desk.running->actions.clear();
        desk.running->opened.clear();
        desk.urls->opened.clear();
        desk.windows->frameRequests.clear();
        state.ResumeTiming();
    }
    // Each opening handed a snapshot of the desk to the recorder's writer;
    // they are on disk before the benchmark ends, and the wait for the last
    // of them ("snapshots_wait_ms", after the loop) is told.
    QElapsedTimer wait;
    wait.start();
    DeskRecorder::shared().flush();
    state.counters["snapshots_wait_ms"] = double(wait.nsecsElapsed()) / 1e6;
}
BENCHMARK(BM_WorkspaceOpen)->Arg(20)->Unit(benchmark::kMillisecond);

/// The Workspaces window on 20 workspaces and 300 apps, the fourth one in
/// the editor, its name field focused.
struct EditorScene {
    TempHome home;
    FreshServices services;
    Desk desk;
    AppModel model;
    AppModelScope scope{model};
    std::unique_ptr<WorkspacesView> view;
    QLineEdit* name = nullptr;
    int typed = 0;

    EditorScene() {
        model.setApps(apps(300));
        QList<Workspace> list;
        for (int i = 0; i < 20; ++i) {
            Workspace w;
            w.id = QUuid::createUuid();
            w.name = QStringLiteral("Workspace %1").arg(i);
            w.symbol = QStringLiteral("briefcase");
            for (int j = 0; j < 6; ++j)
                w.items.append(
                    Workspace::Item::app(QStringLiteral("org.example.app%1").arg(i * 6 + j)));
            list.append(w);
        }
        model.setWorkspaces(list);
        view = std::make_unique<WorkspacesView>(list.at(3).id);
        view->resize(820, 600);
        view->show();
        name = view->editor()->findChild<QLineEdit*>(QStringLiteral("name"));
        name->setFocus();
    }

    /// Types one character; every 40 the name starts afresh, untimed when
    /// `state` is given.
    void type(benchmark::State* state) {
        QTest::keyClick(name, Qt::Key_A);
        if (++typed == 40) {
            if (state)
                state->PauseTiming();
            name->selectAll();
            QTest::keyClick(name, Qt::Key_B);
            typed = 0;
            if (state)
                state->ResumeTiming();
        }
    }
};

/// One character typed into the name field of the editor in the Workspaces
/// window, with 20 workspaces and 300 apps; the save chain is part of it:
/// the model takes the name (the window and the editor follow) and the
/// write of workspaces.json is scheduled for when the typing pauses.
void BM_EditorKeystroke(benchmark::State& state) {
    bench::target(state, "≤ 4 ms");
    EditorScene scene;
    for (auto _ : state)
        scene.type(&state);
}
BENCHMARK(BM_EditorKeystroke)->Unit(benchmark::kMillisecond);

/// The write that follows a run of typing once it pauses or the editor
/// closes: workspaces.json with 20 workspaces replaced on disk, hot keys and
/// the other services told.
void BM_EditorNameWrite(benchmark::State& state) {
    bench::target(state, "");
    EditorScene scene;
    for (auto _ : state) {
        state.PauseTiming();
        scene.type(nullptr);
        state.ResumeTiming();
        if (!scene.model.saveWorkspacesNow())
            state.SkipWithError("workspaces.json was not written");
    }
}
BENCHMARK(BM_EditorNameWrite)->Unit(benchmark::kMillisecond);

} // namespace
