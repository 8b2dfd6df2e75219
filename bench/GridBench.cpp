// Grid painting speed: one full page of tiles painted from warm caches, and
// one more character typed in the search (or an Ask question) with its
// results (or the Ask panel) laid out and painted, also as a key pressed in
// the whole launcher view.

#include "app/AppModel.h"
#include "launcher/IconCache.h"
#include "launcher/LauncherState.h"
#include "launcher/grid/GridArea.h"
#include "launcher/grid/PageGrid.h"
#include "launcher/grid/PagedGrid.h"
#include "launcher/grid/SearchBar.h"
#include "launcher/grid/TileGrid.h"
#include "launcher/panel/LauncherRoot.h"
#include "launcher/search/SearchResults.h"
#include "platform/Platform.h"
#include "smart/AskEngine.h"

#include "Target.h"
#include "support/FakeLanguageModel.h"
#include "support/ModelFixture.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

using namespace velmora;

namespace {

/// A model (not started) with `count` apps on the board, each with a
/// coloured icon held in the icon cache, some with badges and running. With
/// a `common` word, every name holds it too.
struct GridModel {
    test::TempHome home;
    test::FreshServices services;
    AppModel model;
    AppModelScope scope{model};

    explicit GridModel(int count, const QString& common = {}) {
        static const char* words[] = {"Photo", "Music", "Text",  "Cloud", "Pixel", "Mail",
                                      "Notes", "Maps",  "Logic", "Sync",  "Draw",  "Code"};
        QHash<QString, InstalledApp> apps;
        Board board;
        QHash<QString, QString> badges;
        QSet<QString> running;
        for (int i = 0; i < count; ++i) {
            const QString id = QStringLiteral("com.example.app%1").arg(i);
            QString name = QStringLiteral("%1 %2").arg(QLatin1String(words[i % 12]),
                                                       QLatin1String(words[(i / 12) % 12]));
            if (!common.isEmpty())
                name += QLatin1Char(' ') + common;
            name += QLatin1Char(' ') + QString::number(i);
            apps.insert(id, InstalledApp{id, name, QStringLiteral("/apps/%1.app").arg(i)});
            board.tiles.push_back(Tile::app(id));
            QImage icon(256, 256, QImage::Format_ARGB32_Premultiplied);
            icon.fill(QColor::fromHsv((i * 37) % 360, 200, 220));
            IconCache::shared().store(icon, id);
            if (i % 5 == 0)
                badges.insert(id, QString::number(i));
            if (i % 3 == 0)
                running.insert(id);
        }
        model.setApps(apps);
        model.setBoard(board);
        model.setBadges(badges);
        model.setRunning(running);
    }
};

void BM_PagePaint(benchmark::State& state) {
    bench::target(state, "≤ 4 ms");
    const int count = int(state.range(0));
    GridModel fixture(count);
    LauncherState launcher;
    launcher.setColumns(7);
    launcher.setPresented(true);
    PagedGrid grid(fixture.model, launcher);
    grid.resize(1920, 1080);
    launcher.setRows(5);
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    grid.render(&image); // warms the pixmap caches
    QCoreApplication::processEvents();
    if (int(grid.cells().size()) != std::min(count, 35)) {
        state.SkipWithError("the page does not hold the expected tiles");
        return;
    }
    // Tiles paint over the last frame; the panel's own background is not
    // part of a page.
    for (auto _ : state) {
        grid.render(&image, {}, {}, QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PagePaint)->Arg(35)->Unit(benchmark::kMillisecond);

/// Every app's icon arriving while the paged grid is shown, as after a scan
/// of a large desktop: the hand-backs of all `count` icons and the repaints
/// they cause. Each arrival finds its cell through the grid's index.
void BM_IconDeliveries(benchmark::State& state) {
    bench::target(state, "");
    const int count = int(state.range(0));
    GridModel fixture(count);
    LauncherState launcher;
    launcher.setColumns(7);
    launcher.setPresented(true);
    PagedGrid grid(fixture.model, launcher);
    grid.resize(1920, 1080);
    grid.setAttribute(Qt::WA_DontShowOnScreen);
    grid.show();
    launcher.setRows(5);
    QCoreApplication::processEvents();
    IconCache& cache = IconCache::shared();
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids.append(QStringLiteral("com.example.app%1").arg(i));
    for (auto _ : state) {
        for (const QString& id : std::as_const(ids))
            emit cache.iconReady(id);
        // The repaint of the arrived cells follows within a frame.
        QElapsedTimer frame;
        frame.start();
        while (frame.elapsed() < 20)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    state.counters["icons"] = count;
}
BENCHMARK(BM_IconDeliveries)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

/// Types the two queries by turns into a launcher whose grid area is shown
/// at 1920 x 900, each followed by the layout and a paint of the area.
void typeByTurns(benchmark::State& state, AppModel& model, const QString (&queries)[2]) {
    LauncherState launcher;
    launcher.setColumns(7);
    launcher.setPresented(true);
    GridArea area(model, launcher);
    area.resize(1920, 900);
    area.show();
    QImage image(1920, 900, QImage::Format_ARGB32_Premultiplied);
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

/// One more character typed with 2,000 or 10,000 apps (every name holds
/// the word "App"): search, purpose search, layout and paint of the results. The
/// second argument chooses the queries typed by turns: 0, "Pho" and "Phot",
/// which a twelfth of the apps match; 1, "Ap" and "App", which every app
/// matches.
void BM_SearchKeystroke(benchmark::State& state) {
    GridModel fixture(int(state.range(0)), QStringLiteral("App"));
    fixture.model.buildKeywords();
    const QString some[] = {QStringLiteral("Pho"), QStringLiteral("Phot")};
    const QString all[] = {QStringLiteral("Ap"), QStringLiteral("App")};
    typeByTurns(state, fixture.model, state.range(1) ? all : some);
    bench::target(state, state.range(0) >= 10000 ? "≤ 30 ms" : "≤ 4 ms",
                  state.range(1) ? "every app matches" : "a twelfth matches");
}
BENCHMARK(BM_SearchKeystroke)
    ->Args({2000, 0})
    ->Args({2000, 1})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond);

/// Presses `key` (with its `text`) in the launcher's search field.
void press(QWidget& field, Qt::Key key, const QString& text) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&field, &down);
    QCoreApplication::sendEvent(&field, &up);
}

/// One key typed into the search field of the whole launcher view (search
/// bar, results, backdrop) at 1920 x 1080, from the key press to the
/// painted frame: "p" after "Ap", which every one of the 2,000 or 10,000
/// apps matches, then Backspace, by turns.
void BM_SearchTyping(benchmark::State& state) {
    bench::target(state, "≤ 30 ms", "every app matches");
    GridModel fixture(int(state.range(0)), QStringLiteral("App"));
    fixture.model.buildKeywords();
    LauncherState launcher;
    launcher.setPresented(true);
    LauncherRoot root(fixture.model, launcher);
    root.resize(1920, 1080);
    root.show();
    QCoreApplication::processEvents();
    QLineEdit& field = root.searchBar().field();
    QImage image(root.size(), QImage::Format_ARGB32_Premultiplied);
    press(field, Qt::Key_A, QStringLiteral("A"));
    press(field, Qt::Key_P, QStringLiteral("p"));
    const auto frame = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        root.render(&image);
    };
    frame(); // warms the caches
    bool longer = true;
    for (auto _ : state) {
        if (longer)
            press(field, Qt::Key_P, QStringLiteral("p"));
        else
            press(field, Qt::Key_Backspace, QString());
        longer = !longer;
        frame();
        benchmark::DoNotOptimize(image.constBits());
    }
    if (launcher.query() != QStringLiteral("Ap") && launcher.query() != QStringLiteral("App"))
        state.SkipWithError("the keys did not reach the search");
    else if (root.gridArea().results().hits().count() != int(state.range(0)))
        state.SkipWithError("not every app is among the results");
}
BENCHMARK(BM_SearchTyping)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

// One more character of an Ask question typed, with the Ask panel laid out
// and painted (300 apps, a model that is available). The second argument
// chooses what the keystroke changes: 0, a question being typed ("Press
// Return to ask" stays); 1, the last letter of a question whose plan is shown
// typed again, so the plan's card (five apps, a link) goes and comes back.
void BM_AskKeystroke(benchmark::State& state) {
    bench::target(state, "≤ 4 ms");
    GridModel fixture(int(state.range(0)));
    Shared<AskEngine>::Scope engine;
    PlatformScope<LanguageModel> languageModel(std::make_shared<test::FakeLanguageModel>());
    if (state.range(1) == 1) {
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
    typeByTurns(state, fixture.model, queries);
}
BENCHMARK(BM_AskKeystroke)->Args({300, 0})->Args({300, 1})->Unit(benchmark::kMillisecond);

} // namespace
