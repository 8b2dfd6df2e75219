// The self test's core group on the fixture system root: the whole group as
// `velmora --selftest` runs it, with the companion's port closed (a refused
// connection must end the probe at once) and no product site.

#include "Target.h"
#include "app/AppModel.h"
#include "modes/selftest/SelfTestRun.h"
#include "support/FixtureRoot.h"
#include "support/ModelFixture.h"
#include "support/TestSupport.h"

#include <QTcpServer>

#include <cstdio>

#include <benchmark/benchmark.h>

namespace {

using namespace velmora;

void BM_SelfTestCore(benchmark::State& state) {
    bench::target(state, "");
    test::TempHome home;
    if (!test::FixtureRoot::writeSystem(home.systemRoot())) {
        state.SkipWithError("fixture root not written");
        return;
    }
    test::FreshServices services;
    AppModel model;
    AppModelScope scope(model);
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const quint16 port = closed.serverPort();
    closed.close();
    SelfTestGroups::CoreProbes probes;
    probes.notchStatus = QUrl(QStringLiteral("http://127.0.0.1:%1/v1/status").arg(port));
    probes.home = home.file(QStringLiteral("home"));
    std::FILE* sink = std::fopen("/dev/null", "w");
    int failures = 0;
    for (auto _ : state) {
        SelfTestRun run(sink);
        SelfTestGroups::core(run, probes);
        failures = run.failures();
    }
    std::fclose(sink);
    state.counters["failures"] = failures;
}
BENCHMARK(BM_SelfTestCore)->Unit(benchmark::kMillisecond);

} // namespace
