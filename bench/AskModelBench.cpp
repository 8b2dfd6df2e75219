// Ask in the app: one question planned by a model server on this computer
// (a scripted one in this process).

#include "app/AppModel.h"
#include "platform/Platform.h"
#include "platform/local/LocalHttp.h"
#include "platform/local/LocalLanguageModel.h"
#include "smart/AskEngine.h"

#include "Target.h"
#include "support/ModelFixture.h"
#include "support/ModelServer.h"
#include "support/TestSupport.h"

#include <QEventLoop>
#include <QJsonArray>

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

/// A model with `count` installed apps, a fresh Ask engine and the model
/// server of this process as the local model.
struct AskModel {
    test::TempHome home;
    test::FreshServices services;
    AppModel model;
    AppModelScope scope{model};
    Shared<AskEngine>::Scope engine;
    test::ModelServer server;
    PlatformScope<LanguageModel> languageModel{
        std::make_shared<LocalLanguageModel>(std::make_shared<LocalHttp>())};

    explicit AskModel(int count) {
        QHash<QString, InstalledApp> apps;
        for (int i = 0; i < count; ++i) {
            const QString id = QStringLiteral("com.example.app%1").arg(i);
            apps.insert(id, InstalledApp{id, QStringLiteral("App %1").arg(i),
                                         QStringLiteral("/apps/%1.app").arg(i)});
        }
        model.setApps(apps);
        Prefs prefs = model.prefs();
        prefs.askModelURL = server.url();
        model.setPrefs(prefs);
    }
};

} // namespace

// One question planned by the model, end to end: the availability is known,
// then two requests over loopback HTTP (the model calls findApps over 300
// apps, then proposes), the proposal read and mapped to a plan. The server
// answers at once, so this is velmora's own cost of a round trip; a real
// model adds its thinking time.
static void BM_AskModelRoundTrip(benchmark::State& state) {
    bench::target(state, "");
    AskModel fixture(int(state.range(0)));
    fixture.server.handler = [](const test::ModelServer::Request& r) {
        if (r.path.endsWith("/models"))
            return test::ModelServer::models({QStringLiteral("llama3")});
        if (r.json().value(QStringLiteral("messages")).toArray().size() < 3)
            return test::ModelServer::toolCalls(
                {{QStringLiteral("findApps"), QJsonObject{{"purpose", "video calls"}}}});
        return test::ModelServer::content(QStringLiteral(
            R"({"name":"Client call","symbol":"video","needs":["video calls","notes"],)"
            R"("apps":["App 7"],"links":[],"arrangement":"split","hideOtherApps":true,)"
            R"("existingWorkspace":"","gridLayout":"","reason":"For the call."})"));
    };
    const auto planOnce = [] {
        QEventLoop loop;
        std::optional<AskPlan> got;
        AskEngine::shared().propose(QStringLiteral("set me up for a client call"),
                                    [&](const std::optional<AskPlan>& plan) {
                                        got = plan;
                                        loop.quit();
                                    });
        loop.exec();
        return got;
    };
    const auto sample = planOnce();
    if (!sample || !sample->byModel) {
        state.SkipWithError("the model's plan was not used");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(planOnce());
}
BENCHMARK(BM_AskModelRoundTrip)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();
