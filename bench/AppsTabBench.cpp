// Opening the settings' Apps tab on a large collection of apps.

#include "Target.h"
#include "app/AppModel.h"
#include "launcher/IconCache.h"
#include "settings/AppsTab.h"
#include "support/ModelFixture.h"
#include "support/TestSupport.h"

#include <benchmark/benchmark.h>

namespace {

using namespace velmora;
using namespace velmora::test;

QString appID(int i) {
    return QStringLiteral("com.example.app%1").arg(i, 3, 10, QLatin1Char('0'));
}

/// The Apps tab made, laid out in the settings window's detail pane and
/// painted once, on 500 installed apps of which 50 are hidden and 50 more
/// carry a name of the user's own; the icons are decoded already, as they
/// are once the app has run a while.
void BM_AppsTabOpen(benchmark::State& state) {
    TempHome home;
    test::FreshServices services;
    Shared<IconCache>::Scope icons;
    AppModel model;
    AppModelScope scope{model};
    model.setPersist(false);
    QHash<QString, InstalledApp> apps;
    Board board;
    for (int i = 0; i < 500; ++i) {
        apps.insert(appID(i), {appID(i), QStringLiteral("App %1").arg(i),
                               QStringLiteral("/apps/App %1.app").arg(i)});
        board.tiles.push_back(Tile::app(appID(i)));
        if (i % 10 == 0)
            board.hidden.insert(appID(i));
        else if (i % 10 == 1)
            board.renames.insert(appID(i), QStringLiteral("Renamed %1").arg(i));
        QImage icon(128, 128, QImage::Format_ARGB32_Premultiplied);
        icon.fill(QColor::fromHsv((i * 47) % 360, 160, 230));
        IconCache::shared().store(icon, appID(i));
    }
    model.setApps(apps);
    model.setBoard(board);
    for (auto _ : state) {
        AppsTab tab(Settings::shared(), model.catalog(), model.grid(), model.navigation());
        tab.resize(590, 580);
        tab.setAttribute(Qt::WA_DontShowOnScreen);
        tab.show();
        benchmark::DoNotOptimize(tab.grab());
    }
    bench::target(state, "≤ 50 ms", "500 apps, 50 hidden, 50 renamed");
}
BENCHMARK(BM_AppsTabOpen)->Unit(benchmark::kMillisecond);

} // namespace
