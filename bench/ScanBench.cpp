#include "core/grid/AppDiscovery.h"

#include "support/FixtureBundles.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Scan of one root holding N fixture bundles (XML Info.plists). The bundles
// are written once and read once before timing, so the file system cache is
// warm.
void BM_Scan(benchmark::State& state) {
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

} // namespace
