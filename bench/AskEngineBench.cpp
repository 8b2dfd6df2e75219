// Ask in the app: one more character of a question typed, with the panel
// laid out and painted in the launcher's grid area; and one question planned
// by a model server on this computer (a scripted one in this process).

#include "app/AppModel.h"
#include "launcher/IconCache.h"
#include "launcher/LauncherState.h"
#include "launcher/grid/GridArea.h"
#include "platform/Platform.h"
#include "platform/local/LocalHttp.h"
#include "platform/local/LocalLanguageModel.h"
#include "smart/AskEngine.h"

#include "support/FakeLanguageModel.h"
#include "support/ModelServer.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QJsonArray>

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

/// A model with `count` apps with icons, and an available model.
struct AskModel {
    test::TempHome home;
    AppModel model;
    AppModelScope scope{model};
    Shared<AskEngine>::Scope engine;
    PlatformScope<LanguageModel> languageModel{std::make_shared<test::FakeLanguageModel>()};

    explicit AskModel(int count) {
        QHash<QString, InstalledApp> apps;
        Board board;
        for (int i = 0; i < count; ++i) {
            const QString id = QStringLiteral("com.example.app%1").arg(i);
            apps.insert(id, InstalledApp{id, QStringLiteral("App %1").arg(i),
                                         QStringLiteral("/apps/%1.app").arg(i)});
            board.tiles.push_back(Tile::app(id));
            QImage icon(256, 256, QImage::Format_ARGB32_Premultiplied);
            icon.fill(QColor::fromHsv((i * 37) % 360, 200, 220));
            IconCache::shared().store(icon, id);
        }
        model.setApps(apps);
        model.setBoard(board);
    }
};

} // namespace

// Arg 1 = the apps installed. The second argument chooses what the keystroke
// changes: 0, a question being typed ("Press Return to ask" stays); 1, the
// last letter of a question whose plan is shown typed again, so the plan's
// card (five apps, a link) goes and comes back.
static void BM_AskKeystroke(benchmark::State& state) {
    AskModel fixture(int(state.range(0)));
    LauncherState launcher;
    launcher.setColumns(7);
    launcher.setPresented(true);
    GridArea area(fixture.model, launcher);
    area.resize(1920, 900);
    area.show();
    QImage image(1920, 900, QImage::Format_ARGB32_Premultiplied);

    const bool withCard = state.range(1) == 1;
    if (withCard) {
        AskPlan plan;
        plan.name = QStringLiteral("Call");
        plan.symbol = QStringLiteral("video");
        for (int i = 0; i < 5; ++i)
            plan.apps.append(QStringLiteral("com.example.app%1").arg(i));
        plan.urls = {QStringLiteral("https://example.com/agenda")};
        plan.arrangement = AskPlan::Arrangement::split;
        plan.hideOthers = true;
        AskEngine::shared().setAsked(QStringLiteral("set me up for a client call"));
        AskEngine::shared().setPhase(AskEngine::Phase::ready(plan));
    }
    const QString queries[] = {QStringLiteral("? set me up for a client cal"),
                               QStringLiteral("? set me up for a client call")};
    int i = 0;
    for (const QString& q : queries) { // warm the caches of both states
        launcher.setQuery(q);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        area.render(&image);
    }
    for (auto _ : state) {
        launcher.setQuery(queries[i++ % 2]);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        area.render(&image, {}, {}, QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_AskKeystroke)->Args({300, 0})->Args({300, 1})->Unit(benchmark::kMillisecond);

// One question planned by the model, end to end: the availability is known,
// then two requests over loopback HTTP (the model calls findApps over 300
// apps, then proposes), the proposal read and mapped to a plan. The server
// answers at once, so this is velmora's own cost of a round trip; a real
// model adds its thinking time.
static void BM_AskModelRoundTrip(benchmark::State& state) {
    AskModel fixture(int(state.range(0)));
    test::ModelServer server;
    server.handler = [](const test::ModelServer::Request& r) {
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
    PlatformScope<LanguageModel> local(
        std::make_shared<LocalLanguageModel>(std::make_shared<LocalHttp>()));
    Prefs prefs = fixture.model.prefs();
    prefs.askModelURL = server.url();
    fixture.model.setPrefs(prefs);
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
