#include "Target.h"
#include "core/search/Calculator.h"

#include <benchmark/benchmark.h>

using namespace velmora;

// One keystroke's worth of work on a typical search-bar calculation: decide
// that the text is a calculation and evaluate it, in the user's locale.
static void BM_Calculator(benchmark::State& state) {
    bench::target(state, "");
    const QString text = QStringLiteral("(1,250 * 0.19 + sqrt(144)) / 3");
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    for (auto _ : state) {
        auto value = Calculator::evaluate(text, locale);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_Calculator);
