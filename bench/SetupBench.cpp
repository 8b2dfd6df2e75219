// What importing a setup file costs the main thread, from reading the file
// to the saved grid, workspaces and history: a started model on 300 app
// bundles and a setup file of about 1 MB (those 300 apps in folders and 50
// workspaces with apps, links and files). Two files that order the grid
// differently take turns, so every import replaces the grid and writes it.
// The argument chooses what the import finds: 0, the workspaces the import
// before saved (their file and their encoding are known); 1, as the first
// import after a start, the workspaces file as an earlier run left it, read
// at the start, and no list of them saved since.
//
// And the main thread's longest stall while a setup of 15,000 workspaces is
// adopted and the services follow the replaced list (the hot keys, sync,
// the desktop's search index, the habits): the same model with 1,000
// workspaces of its own, and two setups of 15,000 workspaces of three apps
// that take turns. Measured is the longest stretch the main thread worked
// without returning to its event loop, from the call to `adoptSetupLater`
// until the adoption is done and the work it started has ended; the whole
// of it is reported beside ("total_ms").

#include "Target.h"
#include "app/AppModel.h"
#include "core/base/FileIO.h"
#include "core/host/VelmoraPaths.h"
#include "core/workspaces/Workspace.h"
#include "support/FixtureBundles.h"
#include "support/ModelFixture.h"
#include "support/TestSupport.h"
#include "system/SpotlightIndex.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QThreadPool>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>

using namespace velmora;

namespace {

/// A started model on 300 app bundles, in a home of its own.
struct StartedModel {
    test::TempHome home;
    test::FreshServices services;
    const QStringList bundles =
        test::writeBundles(home.systemRoot() + QStringLiteral("/Applications"), 300);
    AppModel model;
    AppModelScope scope{model};
    /// The installed apps' IDs, sorted; all 300 once `ready`.
    QStringList apps;

    StartedModel() {
        model.start();
        while (model.scanning())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        apps = model.apps().keys();
        apps.sort();
    }
    bool ready(benchmark::State& state) const {
        if (apps.size() != 300)
            state.SkipWithError("fixture bundles were not all found");
        return apps.size() == 300;
    }
};

/// A setup of the installed apps (in folders of 15) and 50 workspaces of 60
/// apps, 56 links and 56 files each; `reversed` turns the grid around.
BoardStore::Backup setup(const QStringList& apps, bool reversed) {
    BoardStore::Backup backup;
    for (qsizetype f = 0; f * 15 < apps.size(); ++f) {
        Folder folder;
        folder.id = QUuid::createUuid();
        folder.title = QStringLiteral("Folder %1").arg(f);
        folder.apps = apps.mid(f * 15, 15);
        backup.board.tiles.push_back(Tile::folder(folder));
    }
    if (reversed)
        std::reverse(backup.board.tiles.begin(), backup.board.tiles.end());
    for (int w = 0; w < 50; ++w) {
        Workspace workspace;
        workspace.id = QUuid::createUuid();
        workspace.name = QStringLiteral("Workspace %1").arg(w);
        workspace.symbol = QStringLiteral("rectangle.3.group");
        for (int a = 0; a < 60; ++a)
            workspace.items.append(Workspace::Item::app(apps[(w * 7 + a) % apps.size()]));
        for (int u = 0; u < 56; ++u)
            workspace.items.append(Workspace::Item::url(
                QStringLiteral("https://example.com/projects/%1/notes/page-%2").arg(w).arg(u)));
        for (int p = 0; p < 56; ++p)
            workspace.items.append(Workspace::Item::file(
                QStringLiteral("/home/someone/Documents/Projects/Project %1/Draft %2.odt")
                    .arg(w)
                    .arg(p)));
        backup.workspaces.append(workspace);
    }
    return backup;
}

void BM_SetupImport(benchmark::State& state) {
    bench::target(state, "≤ 150 ms");
    StartedModel started;
    if (!started.ready(state))
        return;
    const test::TempHome& home = started.home;
    AppModel& model = started.model;
    const QStringList& apps = started.apps;
    const QString files[] = {home.file(QStringLiteral("a.velmora")),
                             home.file(QStringLiteral("b.velmora"))};
    for (int i = 0; i < 2; ++i)
        (void)FileIO::writeAtomically(files[i], *BoardStore::encoder(setup(apps, i == 1).toJson()));
    state.counters["file_bytes"] = double(QFileInfo(files[0]).size());
    const bool afterStart = state.range(0) == 1;
    const QString workspaces = VelmoraPaths::workspaces();
    int turn = 0;
    for (auto _ : state) {
        if (afterStart) {
            state.PauseTiming();
            if (const auto bytes = FileIO::read(workspaces))
                (void)FileIO::writeAtomically(workspaces, *bytes);
            (void)Workspace::load(workspaces);
            (void)Workspace::save({}, home.file(QStringLiteral("other.json")));
            state.ResumeTiming();
        }
        const Board before = model.board();
        // The files are written on the model's writer; the import ends with
        // the grid swapped in.
        model.importSetup(files[turn]);
        while (model.adopting())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (model.board() == before && turn == 1)
            state.SkipWithError("the grid did not change");
        turn = 1 - turn;
    }
}

QList<Workspace> manyWorkspaces(const QStringList& apps, int count, const QString& prefix) {
    QList<Workspace> list;
    list.reserve(count);
    for (int w = 0; w < count; ++w) {
        Workspace workspace;
        workspace.id = QUuid::createUuid();
        workspace.name = QStringLiteral("%1 %2").arg(prefix).arg(w);
        workspace.symbol = QStringLiteral("rectangle.3.group");
        for (int a = 0; a < 3; ++a)
            workspace.items.append(Workspace::Item::app(apps[(w * 7 + a) % apps.size()]));
        list.append(workspace);
    }
    return list;
}

/// The longest stretch the main thread spends between waking and waiting
/// again, while it lives.
class StallWatch {
public:
    StallWatch() {
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        awake_ = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake,
                                  [this] { busy_.start(); });
        block_ = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                                  [this] { note(); });
    }
    ~StallWatch() {
        QObject::disconnect(awake_);
        QObject::disconnect(block_);
    }
    StallWatch(const StallWatch&) = delete;
    StallWatch& operator=(const StallWatch&) = delete;

    /// The stretch since the last wake ends here.
    void note() {
        if (busy_.isValid())
            longest_ = std::max(longest_, busy_.nsecsElapsed());
        busy_.invalidate();
    }
    void start() { busy_.start(); }
    double longestMs() const { return double(longest_) / 1e6; }

private:
    QElapsedTimer busy_;
    qint64 longest_ = 0;
    QMetaObject::Connection awake_;
    QMetaObject::Connection block_;
};

void BM_AdoptManyWorkspaces(benchmark::State& state) {
    bench::target(state, "≤ 100 ms");
    StartedModel started;
    if (!started.ready(state))
        return;
    AppModel& model = started.model;
    const QStringList& apps = started.apps;
    if (!Workspace::save(manyWorkspaces(apps, 1000, QStringLiteral("Mine")),
                         VelmoraPaths::workspaces())) {
        state.SkipWithError("the workspaces were not saved");
        return;
    }
    model.workspaceLibrary().load();
    const BoardStore::Backup setups[] = {
        BoardStore::Backup(model.board(), manyWorkspaces(apps, 15000, QStringLiteral("Theirs"))),
        BoardStore::Backup(model.board(), manyWorkspaces(apps, 15000, QStringLiteral("Others"))),
    };
    int turn = 0;
    double total = 0;
    for (auto _ : state) {
        std::optional<AppModel::Adoption> done;
        QElapsedTimer whole;
        whole.start();
        StallWatch stalls;
        stalls.start();
        model.adoptSetupLater(setups[turn], QStringLiteral("Synced from laptop"),
                              [&done](const AppModel::Adoption& adoption) { done = adoption; });
        stalls.note();
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // The desktop's search index follows after its delay; what the
        // replaced list started on workers hands its results back.
        while (SpotlightIndex::shared().work().isActive() ||
               QThreadPool::globalInstance()->activeThreadCount() > 0) {
            // Waits in the event loop, which the stall watch sees as idle.
            QEventLoop loop;
            QTimer::singleShot(5, &loop, &QEventLoop::quit);
            loop.exec();
        }
        QCoreApplication::processEvents();
        stalls.note();
        total += double(whole.nsecsElapsed()) / 1e6;
        if (done->outcome != AppModel::Adoption::Outcome::adopted)
            state.SkipWithError("the setup was not adopted");
        state.SetIterationTime(stalls.longestMs() / 1000.0);
        turn = 1 - turn;
    }
    state.counters["total_ms"] = benchmark::Counter(total / double(state.iterations()));
}

} // namespace

BENCHMARK(BM_SetupImport)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdoptManyWorkspaces)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);
