// What importing a setup file costs the main thread, from reading the file
// to the saved grid, workspaces and history: a started model on 300 app
// bundles and a setup file of about 1 MB (those 300 apps in folders and 50
// workspaces with apps, links and files). Two files that order the grid
// differently take turns, so every import replaces the grid and writes it.
// The argument chooses what the import finds: 0, the workspaces the import
// before saved (their file and their encoding are known); 1, as the first
// import after a start, the workspaces file as an earlier run left it, read
// at the start, and no list of them saved since.

#include "Target.h"
#include "app/AppModel.h"
#include "core/base/FileIO.h"
#include "core/host/VelmoraPaths.h"
#include "core/workspaces/Workspace.h"
#include "support/FixtureBundles.h"
#include "support/ModelFixture.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace velmora;

namespace {

void waitForScans(AppModel& model) {
    while (model.scanning())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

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
    test::TempHome home;
    test::FreshServices services;
    test::writeBundles(home.systemRoot() + QStringLiteral("/Applications"), 300);
    AppModel model;
    AppModelScope scope(model);
    model.start();
    waitForScans(model);
    if (model.apps().size() != 300) {
        state.SkipWithError("fixture bundles were not all found");
        return;
    }
    QStringList apps = model.apps().keys();
    apps.sort();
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

} // namespace

BENCHMARK(BM_SetupImport)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
