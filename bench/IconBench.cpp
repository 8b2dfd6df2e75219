#include "app/AppModel.h"
#include "core/base/FileIO.h"
#include "launcher/IconCache.h"

#include "Target.h"
#include "support/IcnsFixture.h"
#include "support/ModelFixture.h"
#include "support/TestSupport.h"

#include <QDir>

#include <benchmark/benchmark.h>

namespace {

using velmora::AppModel;
using velmora::AppModelScope;
using velmora::IconCache;
using velmora::InstalledApp;

/// A real icon file when the real-data folder is there, else one of our
/// own with the usual sizes from 32 to 1024 pixels as PNG pictures.
QByteArray realSizedIcns() {
    const QString real = velmora::test::realDataFile(QStringLiteral("icns/alacritty.icns"));
    if (!real.isEmpty())
        if (const auto bytes = velmora::FileIO::read(real))
            return *bytes;
    return velmora::test::makeIcns({{"ic10", 1024, Qt::blue},
                                    {"ic09", 512, Qt::blue},
                                    {"ic08", 256, Qt::blue},
                                    {"ic07", 128, Qt::blue},
                                    {"ic12", 64, Qt::blue},
                                    {"ic11", 32, Qt::blue}});
}

/// A cached lookup: what every tile does on every repaint.
void BM_IconLookupHit(benchmark::State& state) {
    velmora::bench::target(state, "≤ 1 µs");
    velmora::test::TempHome home;
    velmora::test::FreshServices services;
    AppModel model;
    AppModelScope scope(model);
    QImage image(256, 256, QImage::Format_ARGB32);
    image.fill(Qt::red);
    const QString id = QStringLiteral("com.example.hit");
    IconCache::shared().store(image, id);
    for (auto _ : state)
        benchmark::DoNotOptimize(IconCache::shared().icon(id));
}
BENCHMARK(BM_IconLookupHit);

/// Warming the cache for N apps whose bundles hold real-sized icon files:
/// wall time from `clear()` until the warm-up is done. The warm-up decodes
/// the icons that fit three quarters of the cache's room (its byte budget,
/// or 160 icons at the kept size where that is more), first pages first: 120
/// icons at 88 pixels whatever N, so not every app's icon is ready at the end
/// ("icons_ready"); the others are decoded when a page asks for them. Also
/// reports the longest hand-back to the main thread and the pixels held.
void BM_IconWarm(benchmark::State& state) {
    velmora::bench::target(state,
                           state.range(0) == 300 ? "≤ 400 ms, no hand-back over 0.5 ms" : "");
    const int count = int(state.range(0));
    velmora::test::TempHome home;
    velmora::test::FreshServices services;
    const QByteArray icns = realSizedIcns();
    QHash<QString, InstalledApp> apps;
    for (int i = 0; i < count; ++i) {
        const QString id = QStringLiteral("com.example.app%1").arg(i);
        const QString bundle = velmora::test::writeBundleWithIcon(
            home.file(QStringLiteral("Applications")), QStringLiteral("App %1").arg(i), id, icns);
        apps.insert(id, InstalledApp{id, QStringLiteral("App %1").arg(i), bundle});
    }
    AppModel model;
    AppModelScope scope(model);
    model.setApps(apps);
    IconCache& cache = IconCache::shared();
    double longestMs = 0;
    for (auto _ : state) {
        cache.resetStatistics();
        cache.clear(); // empties, then decodes every app again
        if (!cache.waitUntilIdle(60000)) {
            state.SkipWithError("icons were not ready within a minute");
            return;
        }
        longestMs = std::max(longestMs, cache.longestHandBackNs() / 1e6);
    }
    int ready = 0;
    for (auto it = apps.cbegin(); it != apps.cend(); ++it)
        ready += cache.holds(it.key()) ? 1 : 0;
    state.counters["icons_ready"] = ready;
    state.counters["longest_handback_ms"] = longestMs;
    state.counters["pixel_MB"] = double(cache.pixelBytes()) / 1e6;
    state.counters["pixels"] = cache.pixelSize();
}
BENCHMARK(BM_IconWarm)->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
