// Opening a workspace over a busy desk, and one keystroke in the editor's
// name field with its save, on fake desk services.

#include "app/AppModel.h"
#include "platform/Platform.h"
#include "support/FakeDesk.h"
#include "support/FakeServices.h"
#include "support/FakeWindowSystem.h"
#include "support/TestSupport.h"
#include "workspaces/WorkspaceEditor.h"
#include "workspaces/WorkspacesView.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <benchmark/benchmark.h>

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
    const int items = int(state.range(0));
    TempHome home;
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
}
BENCHMARK(BM_WorkspaceOpen)->Arg(20)->Unit(benchmark::kMillisecond);

/// One character typed into the name field of the editor in the Workspaces
/// window, with 20 workspaces and 300 apps; the save (workspaces.json, hot
/// keys, sync and index requests) is part of it.
void BM_EditorKeystroke(benchmark::State& state) {
    TempHome home;
    Desk desk;
    AppModel model;
    AppModelScope scope(model);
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
    WorkspacesView::requestedSelection = list.at(3).id;
    WorkspacesView view;
    view.resize(820, 600);
    view.show();
    auto* name = view.editor()->findChild<QLineEdit*>(QStringLiteral("name"));
    name->setFocus();
    int typed = 0;
    for (auto _ : state) {
        QTest::keyClick(name, Qt::Key_A);
        if (++typed == 40) {
            state.PauseTiming();
            name->selectAll();
            QTest::keyClick(name, Qt::Key_B);
            typed = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_EditorKeystroke)->Unit(benchmark::kMillisecond);

} // namespace
