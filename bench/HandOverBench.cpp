#include "Target.h"
#include "support/VelmoraProcess.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

namespace {

// A later `velmora velmora://toggle` against a running instance, from exec to
// exit: one process per iteration, started with posix_spawn so that little
// but the program itself is measured. The instance runs offscreen with an
// empty system root; each toggle shows or hides its launcher.
void BM_HandOver(benchmark::State& state) {
    velmora::bench::target(state, "≤ 30 ms");
    using namespace velmora::test;
    VelmoraUser user;
    VelmoraProcess instance(user, {QStringLiteral("velmora://search?q=ready")});
    if (!instance.waitFor("velmora: open velmora://search?q=ready\n")) {
        state.SkipWithError("the running instance did not start");
        return;
    }
    std::vector<QByteArray> storage;
    for (const QString& entry : user.environment().toStringList())
        storage.push_back(entry.toLocal8Bit());
    std::vector<char*> env;
    for (QByteArray& entry : storage)
        env.push_back(entry.data());
    env.push_back(nullptr);
    QByteArray program = QFile::encodeName(velmoraBinary());
    QByteArray link("velmora://toggle");
    char* argv[] = {program.data(), link.data(), nullptr};

    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, program.constData(), nullptr, nullptr, argv, env.data()) != 0) {
            state.SkipWithError("could not start velmora");
            return;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the hand-over failed");
            return;
        }
    }
    if (!instance.running())
        state.SkipWithError("the running instance ended");
}
BENCHMARK(BM_HandOver)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
