// The screenshot mode's launcher scene: building, laying out and drawing
// one scene as a shot does.

#include "Target.h"
#include "app/AppModel.h"
#include "launcher/IconCache.h"
#include "launcher/LauncherState.h"
#include "modes/snapshots/SnapshotScene.h"
#include "support/ModelFixture.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <benchmark/benchmark.h>

namespace {

using namespace velmora;

/// One full-size launcher scene (1512 x 982) with 30 apps on the grid, each
/// with an icon in the cache; the scene is built, laid out and rendered
/// into a picture, as the screenshot mode does for each launcher shot.
void BM_SnapshotLauncherScene(benchmark::State& state) {
    bench::target(state, "≤ 60 ms");
    test::TempHome home;
    test::FreshServices services;
    AppModel model;
    AppModelScope scope(model);
    QHash<QString, InstalledApp> apps;
    std::vector<Tile> tiles;
    for (int i = 0; i < 30; ++i) {
        const QString id = QStringLiteral("com.example.demo%1").arg(i);
        apps.insert(id, InstalledApp{id, QStringLiteral("Demo App %1").arg(i),
                                     QStringLiteral("/apps/%1.app").arg(i)});
        tiles.push_back(Tile::app(id));
        QImage icon(256, 256, QImage::Format_ARGB32_Premultiplied);
        icon.fill(Qt::transparent);
        QPainter painter(&icon);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor::fromHsv((i * 37) % 360, 160, 230));
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(22, 22, 212, 212), 48, 48);
        painter.end();
        IconCache::shared().store(icon, id);
    }
    model.setPersist(false);
    model.setApps(apps);
    model.setBoard(Board(tiles, {}, {}, {}));
    LauncherState launcherState;
    launcherState.setPresented(true);
    const QSize size(1512, 982);
    for (auto _ : state) {
        SnapshotScene scene(model, launcherState, size);
        scene.setAttribute(Qt::WA_DontShowOnScreen);
        scene.show();
        QPixmap picture = scene.grab();
        benchmark::DoNotOptimize(picture);
    }
}
BENCHMARK(BM_SnapshotLauncherScene)->Unit(benchmark::kMillisecond);

} // namespace
