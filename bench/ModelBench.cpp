#include "app/AppModel.h"
#include "core/host/VelmoraPaths.h"

#include "Target.h"
#include "support/FixtureBundles.h"
#include "support/ModelFixture.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using velmora::AppModel;

/// Runs the event loop until the model's scans are in: start-up finishes
/// when its scan arrives from the worker.
void waitForScans(AppModel& model) {
    while (model.scanning())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
using velmora::AppModelScope;

/// One start of the app: the model is made and started on a fixture system
/// root of N app bundles in "/Applications" (rotating categories), with the
/// local platform services. `firstRun` removes the support folder before
/// each start (no layout yet: category folders are built and written); the
/// second-run form starts with the layout, usage and launch log of an
/// earlier start in place, as every later launch of the app does.
void startModel(benchmark::State& state, bool firstRun) {
    const int count = static_cast<int>(state.range(0));
    velmora::test::TempHome home;
    velmora::test::FreshServices services;
    velmora::test::writeBundles(home.systemRoot() + QStringLiteral("/Applications"), count);
    {
        AppModel warm;
        AppModelScope scope(warm);
        warm.start();
        waitForScans(warm);
        if (warm.apps().size() != count) {
            state.SkipWithError("fixture bundles were not all found");
            return;
        }
    }
    for (auto _ : state) {
        if (firstRun) {
            state.PauseTiming();
            QDir(velmora::VelmoraPaths::support()).removeRecursively();
            state.ResumeTiming();
        }
        auto model = std::make_unique<AppModel>();
        auto scope = std::make_unique<AppModelScope>(*model);
        model->start();
        waitForScans(*model);
        benchmark::DoNotOptimize(model->board());
        state.PauseTiming(); // tearing the model down is not part of a start
        scope.reset();
        model.reset();
        state.ResumeTiming();
    }
}

void BM_ModelStart(benchmark::State& state) {
    velmora::bench::target(state, "≤ 100 ms (median)");
    startModel(state, false);
}
void BM_ModelStartFirstRun(benchmark::State& state) {
    velmora::bench::target(state, "");
    startModel(state, true);
}

BENCHMARK(BM_ModelStart)
    ->Arg(300)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ModelStartFirstRun)
    ->Arg(300)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
