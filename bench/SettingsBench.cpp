#include "Target.h"
#include "app/AppModel.h"
#include "launcher/IconCache.h"
#include "launcher/LauncherController.h"
#include "launcher/LauncherState.h"
#include "launcher/panel/LauncherRoot.h"
#include "platform/Platform.h"
#include "settings/LookTab.h"
#include "settings/SettingsView.h"
#include "support/FakeScreens.h"
#include "support/ModelFixture.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QPixmap>
#include <QSlider>

#include <benchmark/benchmark.h>

namespace {

using namespace velmora;

/// A model of 60 apps with warm icons in a temporary home (the settings are
/// saved to its user-defaults file), and the launcher hosting the real grid.
struct SettingsWorld {
    test::TempHome home;
    test::FreshServices services;
    AppModel model;
    AppModelScope modelScope{model};
    std::shared_ptr<test::FakeScreens> screens = std::make_shared<test::FakeScreens>();
    PlatformScope<Screens> screensScope{screens};
    Shared<LauncherController>::Scope launcherScope;
    SettingsWorld() {
        screens->list = {{"Main", QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 875)}};
        screens->mouse = {700, 450};
        QHash<QString, InstalledApp> apps;
        std::vector<Tile> tiles;
        QImage icon(256, 256, QImage::Format_ARGB32);
        icon.fill(Qt::blue);
        for (int i = 0; i < 60; ++i) {
            const QString id = QStringLiteral("com.example.app%1").arg(i);
            apps.insert(id, InstalledApp{id, QStringLiteral("App %1").arg(i),
                                         QStringLiteral("/apps/%1.app").arg(i)});
            tiles.push_back(Tile::app(id));
            IconCache::shared().store(icon, id);
        }
        model.setApps(apps);
        model.setBoard(Board(tiles, {}, {}, {}));
        LauncherController::setContentFactory([](LauncherState& state, QWidget* parent) {
            return new LauncherRoot(AppModel::shared(), state, parent);
        });
    }
    ~SettingsWorld() { LauncherController::setContentFactory({}); }
};

/// From asking for the window to the first full frame of the General tab
/// (60 apps, no other launcher's folders); closing is outside the timing.
void BM_SettingsOpen(benchmark::State& state) {
    bench::target(state, "≤ 150 ms");
    SettingsWorld world;
    for (auto _ : state) {
        auto* view = new SettingsView(SettingsTab::general);
        view->resize(view->sizeHint());
        QPixmap frame = view->grab();
        benchmark::DoNotOptimize(frame);
        state.PauseTiming();
        delete view;
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SettingsOpen)->Unit(benchmark::kMillisecond);

/// One click in the sidebar to the next tab's first frame, going round the
/// five built tabs (General, Opening, Look, Backup & History, About).
void BM_SettingsTabSwitch(benchmark::State& state) {
    bench::target(state, "≤ 50 ms");
    SettingsWorld world;
    SettingsView view(SettingsTab::general);
    view.resize(view.sizeHint());
    view.grab();
    const SettingsTab order[] = {SettingsTab::opening, SettingsTab::look, SettingsTab::backup,
                                 SettingsTab::about, SettingsTab::general};
    auto* sidebar = view.findChild<QListWidget*>(QStringLiteral("sidebar"));
    std::size_t i = 0;
    for (auto _ : state) {
        sidebar->setCurrentRow(int(order[i++ % std::size(order)]));
        QPixmap frame = view.grab();
        benchmark::DoNotOptimize(frame);
        state.PauseTiming();
        QApplication::processEvents(); // the old tab goes
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SettingsTabSwitch)->Unit(benchmark::kMillisecond);

/// One stop of the Look tab's icon-size slider while the launcher is shown
/// (60 apps): the settings write with its save, and the launcher's next
/// frame at the new size. The slider goes up and down between 48 and 140.
void BM_SettingsSliderStep(benchmark::State& state) {
    bench::target(state, "≤ 8 ms");
    SettingsWorld world;
    LookTab tab(Settings::shared(), world.model);
    auto* slider = tab.findChild<QSlider*>(QStringLiteral("iconSize"));
    LauncherController& launcher = LauncherController::shared();
    launcher.show();
    QWidget* panel = launcher.panel();
    if (!slider || !panel) {
        state.SkipWithError("no slider or no launcher panel");
        return;
    }
    slider->setSliderDown(true);
    int direction = 1;
    for (auto _ : state) {
        if (slider->value() == slider->maximum())
            direction = -1;
        else if (slider->value() == slider->minimum())
            direction = 1;
        slider->setValue(slider->value() + direction);
        QPixmap frame = panel->grab();
        benchmark::DoNotOptimize(frame);
    }
    slider->setSliderDown(false);
    launcher.hide();
}
BENCHMARK(BM_SettingsSliderStep)->Unit(benchmark::kMillisecond);

} // namespace
