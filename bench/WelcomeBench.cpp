#include "Target.h"
#include "onboarding/WelcomeHero.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

/// One frame of the tour's illustration while all 18 tiles are in flight,
/// painted at twice the pixel density into a window-sized picture.
void BM_WelcomeHeroFrame(benchmark::State& state) {
    velmora::bench::target(state, "≤ 4 ms");
    const double ratio = 2;
    const velmora::WelcomeHero::Pictures pictures(ratio);
    QImage target(int(640 * ratio), int(290 * ratio), QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(ratio);
    double t = 0.3;
    for (auto _ : state) {
        QPainter painter(&target);
        velmora::WelcomeHero::paint(painter, QRectF(0, 0, 640, 290), t, false, pictures);
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
        t = t > 1.0 ? 0.3 : t + 1.0 / 60;
    }
}
BENCHMARK(BM_WelcomeHeroFrame)->Unit(benchmark::kMillisecond);

} // namespace
