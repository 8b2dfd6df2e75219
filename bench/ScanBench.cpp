#include "app/AppModel.h"
#include "core/grid/AppDiscovery.h"

#include "Target.h"
#include "support/FixtureBundles.h"
#include "support/ModelFixture.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThreadPool>

#include <benchmark/benchmark.h>

namespace {

// Scan of one root holding N fixture bundles (XML Info.plists). The bundles
// are written once and read once before timing, so the file system cache is
// warm.
void BM_Scan(benchmark::State& state) {
    velmora::bench::target(state, "≤ 40 ms (median)");
    const int count = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    velmora::test::writeBundles(dir.path(), count);
    if (velmora::AppDiscovery::scan({dir.path()}).size() != static_cast<size_t>(count)) {
        state.SkipWithError("fixture bundles were not all found");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(velmora::AppDiscovery::scan({dir.path()}));
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_Scan)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A rescan of N bundles in "/Applications" after one change (an app added
// or removed in turn), on a started model with the local platform services:
// the main thread's part only. That is starting the scan, then taking in its
// result (apps, keywords, reconciling and saving the board with its history
// entry, watching the scanned folders). The worker's listing and reading
// runs untimed between the two.
void BM_Rescan(benchmark::State& state) {
    velmora::bench::target(state, "≤ 5 ms of the main thread");
    using velmora::AppModel;
    const int count = static_cast<int>(state.range(0));
    velmora::test::TempHome home;
    velmora::test::FreshServices services;
    const QString applications = home.systemRoot() + QStringLiteral("/Applications");
    velmora::test::writeBundles(applications, count);
    AppModel model;
    velmora::AppModelScope scope(model);
    const auto settle = [&] {
        QThreadPool::globalInstance()->waitForDone();
        while (model.scanning())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    model.start();
    settle();
    if (model.apps().size() != count) {
        state.SkipWithError("fixture bundles were not all found");
        return;
    }
    const QString extra = applications + QStringLiteral("/Extra.app");
    for (auto _ : state) {
        state.PauseTiming();
        if (QFileInfo::exists(extra))
            QDir(extra).removeRecursively();
        else
            velmora::test::writeBundleAt(
                extra, velmora::test::fixtureApp(QStringLiteral("Extra"),
                                                 QStringLiteral("com.example.extra")));
        state.ResumeTiming();
        model.rescan();
        state.PauseTiming();
        QThreadPool::globalInstance()->waitForDone();
        state.ResumeTiming();
        settle();
    }
}
BENCHMARK(BM_Rescan)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
