// What a pull of the synced setup file costs on its worker: with nothing new
// (the file's size and time compared, nothing read) and with a new file
// (read and decoded). Workload: a setup of 300 apps and 20 workspaces.

#include "Target.h"
#include "core/base/Clock.h"
#include "core/base/FileIO.h"
#include "support/TestSupport.h"
#include "system/CloudSync.h"

#include <QDir>

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

/// A synced folder in a temporary home holding a setup file of 300 apps in
/// 20 folders of 15 and 20 workspaces of 5 apps.
struct SyncedSetup {
    test::TempHome home;
    QString file;

    SyncedSetup() {
        QDir().mkpath(home.file(QStringLiteral("Sync")));
        CloudSync::Envelope envelope;
        for (int f = 0; f < 20; ++f) {
            Folder folder;
            folder.id = QUuid::createUuid();
            folder.title = QStringLiteral("Folder %1").arg(f);
            for (int a = 0; a < 15; ++a)
                folder.apps.append(QStringLiteral("com.example.app%1").arg(f * 15 + a));
            envelope.backup.board.tiles.push_back(Tile::folder(folder));
        }
        for (int w = 0; w < 20; ++w) {
            Workspace workspace;
            workspace.id = QUuid::createUuid();
            workspace.name = QStringLiteral("Workspace %1").arg(w);
            workspace.symbol = QStringLiteral("rectangle.3.group");
            for (int a = 0; a < 5; ++a)
                workspace.items.append(
                    Workspace::Item::app(QStringLiteral("com.example.app%1").arg(w * 5 + a)));
            envelope.backup.workspaces.append(workspace);
        }
        envelope.device = QStringLiteral("laptop");
        envelope.saved = Clock::current().now();
        envelope.installID = QStringLiteral("B3C1E1A0-0000-4000-8000-000000000001");
        file = CloudSync::file(*CloudSync::folder());
        (void)FileIO::writeAtomically(file, *BoardStore::encoder(envelope.toJson()));
    }
};

void BM_SyncPullNoChange(benchmark::State& state) {
    bench::target(state, "≤ 2 ms");
    SyncedSetup setup;
    const CloudSync::Stamp seen = CloudSync::look(*CloudSync::syncedFolder(), {}).stamp;
    for (auto _ : state) {
        const auto synced = CloudSync::syncedFolder();
        const CloudSync::Look look = CloudSync::look(*synced, seen);
        if (look.kind != CloudSync::Look::Kind::unchanged)
            state.SkipWithError("the file looked changed");
        benchmark::DoNotOptimize(look);
    }
}
BENCHMARK(BM_SyncPullNoChange)->Unit(benchmark::kMicrosecond);

void BM_SyncPullNewFile(benchmark::State& state) {
    bench::target(state, "");
    SyncedSetup setup;
    for (auto _ : state) {
        const auto synced = CloudSync::syncedFolder();
        const CloudSync::Look look = CloudSync::look(*synced, {});
        if (look.kind != CloudSync::Look::Kind::found)
            state.SkipWithError("the file did not read");
        benchmark::DoNotOptimize(look);
    }
}
BENCHMARK(BM_SyncPullNewFile)->Unit(benchmark::kMicrosecond);

} // namespace
