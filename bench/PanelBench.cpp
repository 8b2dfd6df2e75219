#include "Target.h"
#include "app/AppModel.h"
#include "launcher/IconCache.h"
#include "launcher/LauncherController.h"
#include "launcher/LauncherState.h"
#include "launcher/grid/ColumnEffect.h"
#include "launcher/panel/LauncherPanel.h"
#include "launcher/panel/LauncherRoot.h"
#include "platform/Platform.h"
#include "platform/ScreenPixels.h"
#include "platform/local/X11ScreenPixels.h"
#include "support/FakeScreens.h"
#include "support/ModelFixture.h"
#include "support/TestSupport.h"
#include "support/X11Fixture.h"
#include "ui/Blur.h"
#include "ui/VisualEffect.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

using namespace velmora;

/// A model with `count` loose apps whose icons are in the cache, and the
/// launcher hosting the real grid.
struct PanelWorld {
    test::TempHome home;
    test::FreshServices services;
    AppModel model;
    AppModelScope modelScope{model};
    std::shared_ptr<test::FakeScreens> screens = std::make_shared<test::FakeScreens>();
    PlatformScope<Screens> screensScope{screens};
    Shared<LauncherController>::Scope launcherScope;
    explicit PanelWorld(int count, QSize screen = QSize(1440, 900)) {
        screens->list = {{"Main", QRectF(QPointF(0, 0), QSizeF(screen)),
                          QRectF(0, 0, screen.width(), screen.height() - 25)}};
        screens->mouse = {screen.width() / 2.0, screen.height() / 2.0};
        QHash<QString, InstalledApp> apps;
        std::vector<Tile> tiles;
        QImage icon(256, 256, QImage::Format_ARGB32);
        icon.fill(Qt::blue);
        for (int i = 0; i < count; ++i) {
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
    ~PanelWorld() { LauncherController::setContentFactory({}); }
    /// Builds the panel with one opening and hides it again; fails the
    /// benchmark unless it hosts the grid.
    static bool builtHidden(benchmark::State& state) {
        LauncherController::shared().show();
        LauncherController::shared().hide();
        return hostsGrid(state);
    }
    /// Fails the benchmark unless the panel hosts the grid.
    static bool hostsGrid(benchmark::State& state) {
        auto* panel = qobject_cast<LauncherPanel*>(LauncherController::shared().panel());
        if (panel && qobject_cast<LauncherRoot*>(panel->content()))
            return true;
        state.SkipWithError("the panel does not host the grid");
        return false;
    }
};

/// A screen handed over in bands, as the shared-memory reading does, without
/// the X server's copy.
struct BandedScreen : ScreenPixels {
    QImage screen;
    explicit BandedScreen(QSize size) : screen(size, QImage::Format_RGB32) {
        for (int y = 0; y < screen.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(screen.scanLine(y));
            for (int x = 0; x < screen.width(); ++x)
                line[x] = qRgb((x * 7) & 0xFF, (y * 3) & 0xFF, ((x ^ y) * 5) & 0xFF);
        }
    }
    bool read(const QRect& area, int bandRows, const Band& take) override {
        const uchar* first = screen.constBits() + area.y() * screen.bytesPerLine() + area.x() * 4;
        for (int y = 0; y < area.height(); y += bandRows)
            take(first + y * screen.bytesPerLine(), screen.bytesPerLine(),
                 std::min(bandRows, area.height() - y));
        return true;
    }
};

/// The screen a show reads the desktop from: a private Xvfb of `size` read
/// through the app's own shared-memory reading, or, where Xvfb cannot run,
/// a fake screen handed over in bands the same way (`what` says which).
struct ShowScreen {
    std::unique_ptr<test::X11Fixture> x11;
    std::shared_ptr<ScreenPixels> pixels;
    std::string what;
    explicit ShowScreen(QSize size) {
        QString whyNot;
        x11 = test::X11Fixture::start(&whyNot, size);
        if (x11)
            pixels = X11ScreenPixels::open(x11->name());
        if (pixels) {
            what = "screen read from a private Xvfb";
        } else {
            pixels = std::make_shared<BandedScreen>(size);
            what = "fake screen pixels (" + whyNot.toStdString() + ")";
        }
    }
};

/// Counts the frames a window paints (its update requests), or the events
/// of another `type` a widget gets.
class FrameCounter : public QObject {
public:
    explicit FrameCounter(QEvent::Type type = QEvent::UpdateRequest) : type_(type) {}
    int frames = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == type_)
            ++frames;
        return false;
    }

private:
    QEvent::Type type_;
};

/// A show as the hot key makes it, on a full-HD screen: from show() on the
/// hidden launcher (the panel built by an earlier opening, the icons warm)
/// through the grab of the desktop under the panel, its shrinking and its
/// blur on the effect's threads, to the first full frame of the panel with
/// that backdrop, painted by the event loop into the window's backing store
/// as on a display (offscreen, nothing is sent to a display). Wall time, as
/// the blur runs on threads of its own; hiding is outside the timing.
void BM_PanelShow(benchmark::State& state) {
    const QSize size(1920, 1080);
    ShowScreen screen(size);
    PlatformScope<ScreenPixels> pixelsScope(screen.pixels);
    PanelWorld world(int(state.range(0)), size);
    if (!PanelWorld::builtHidden(state))
        return;
    LauncherController& launcher = LauncherController::shared();
    // The frame is painted once the panel's content is: its children are
    // painted in the same pass.
    QWidget* content = qobject_cast<LauncherPanel*>(launcher.panel())->content();
    FrameCounter painted(QEvent::Paint);
    content->installEventFilter(&painted);
    for (auto _ : state) {
        AppModel::shared().showLauncher(); // as the hot key opens it
        painted.frames = 0;
        while (painted.frames == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.PauseTiming();
        launcher.hide();
        state.ResumeTiming();
    }
    content->removeEventFilter(&painted);
    bench::target(state, "≤ 8 ms", screen.what);
}
BENCHMARK(BM_PanelShow)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();

/// What one show's opening motion costs to paint: from show() on the hidden
/// launcher (the show itself outside the timing), the event loop paints the
/// frames of the motion into the panel's backing store, as it does on a
/// display, for as long as the motion lasts (one second covers it), over
/// the desktop grabbed and blurred as a show on a display has it (without
/// a desktop to grab, the dim look's veil would be blended into every frame
/// instead of the picture copied). Between shows the launcher is hidden and
/// its closing motion runs to its end outside the timing, so that every
/// show opens from hidden, the column zooming in, as a hot key pressed
/// again later does. The figure is the process's CPU time per show; the
/// wall time is the motion's own length.
void BM_ShowMotionPaint(benchmark::State& state) {
    const QSize size(1440, 900);
    ShowScreen screen(size);
    PlatformScope<ScreenPixels> pixelsScope(screen.pixels);
    bench::target(state, "≤ 120 ms of CPU per show", screen.what);
    PanelWorld world(int(state.range(0)), size);
    if (!PanelWorld::builtHidden(state))
        return;
    LauncherController& launcher = LauncherController::shared();
    QWidget* panel = launcher.panel();
    // The column's look, which the closing motion takes back to hidden.
    const auto* column = panel->findChild<ColumnEffect*>();
    FrameCounter counter;
    panel->installEventFilter(&counter);
    int shows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        AppModel::shared().showLauncher(); // as the hot key opens it
        state.ResumeTiming();
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
        state.PauseTiming();
        launcher.hide();
        // Until the fade has taken the panel off screen and the column has
        // faded out with its closing motion.
        while (launcher.isShown() || (column && column->opacity() > 0))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        ++shows;
        state.ResumeTiming();
    }
    panel->removeEventFilter(&counter);
    state.counters["frames"] = shows ? double(counter.frames) / shows : 0;
}
BENCHMARK(BM_ShowMotionPaint)
    ->Arg(300)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(6);

/// One frame of a page drag: the state's drag step plus a repaint of the
/// panel's content.
void BM_PageDragFrame(benchmark::State& state) {
    bench::target(state, "≤ 4 ms");
    PanelWorld world(300);
    LauncherController& launcher = LauncherController::shared();
    launcher.show();
    if (!PanelWorld::hostsGrid(state))
        return;
    LauncherState& s = launcher.state();
    s.setPageWidth(1440);
    QWidget* panel = launcher.panel();
    double time = 0;
    int step = 0;
    for (auto _ : state) {
        time += 1.0 / 120;
        s.dragChanged((step++ % 40) < 20 ? -8 : 8, time);
        QPixmap frame = panel->grab();
        benchmark::DoNotOptimize(frame);
    }
    s.dragEnded();
    launcher.hide();
}
BENCHMARK(BM_PageDragFrame)->Unit(benchmark::kMillisecond);

/// The timers of a hidden, idle launcher: none may run.
void BM_HiddenLauncherTimers(benchmark::State& state) {
    bench::target(state, "0 active timers");
    PanelWorld world(300);
    LauncherController& launcher = LauncherController::shared();
    launcher.show();
    launcher.hide();
    int active = 0;
    for (auto _ : state) {
        active = 0;
        for (QTimer* timer : launcher.findChildren<QTimer*>())
            active += timer->isActive() ? 1 : 0;
        benchmark::DoNotOptimize(active);
    }
    state.counters["activeTimers"] = active;
}
BENCHMARK(BM_HiddenLauncherTimers);

} // namespace

namespace {

/// The blurred desktop behind the panel, made from a full-HD grab at every
/// showing, before the panel is mapped.
void BM_BackdropBlur(benchmark::State& state) {
    bench::target(state, "");
    QImage grab(1920, 1080, QImage::Format_RGB32);
    for (int y = 0; y < grab.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grab.scanLine(y));
        for (int x = 0; x < grab.width(); ++x)
            line[x] = qRgb((x * 7) & 0xFF, (y * 3) & 0xFF, ((x ^ y) * 5) & 0xFF);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(
            velmora::Blur::blurredLarge(grab, velmora::VisualEffect::kBlurRadius));
}
BENCHMARK(BM_BackdropBlur)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

/// The backdrop's whole picture from a grab: the screen read in bands and
/// shrunk (before the panel is mapped: "beforeMap_ms"), blurred on the
/// effect's own thread, then enlarged whole (a show enlarges only what each
/// repaint shows, straight into the window: `BM_BackdropRestRepaint`).
void BM_BackdropCapture(benchmark::State& state) {
    bench::target(state, "");
    using namespace velmora;
    auto screen = std::make_shared<BandedScreen>(QSize(1920, 1080));
    PlatformScope<ScreenPixels> scope(screen);
    VisualEffect effect(VisualEffect::Material::fullScreenUI);
    double beforeMap = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        effect.capture(QRect(0, 0, 1920, 1080));
        beforeMap += double(timer.nsecsElapsed()) / 1e6;
        benchmark::DoNotOptimize(effect.picture());
        effect.release();
    }
    state.counters["beforeMap_ms"] = beforeMap / double(state.iterations());
}
BENCHMARK(BM_BackdropCapture)->Unit(benchmark::kMillisecond)->UseRealTime();

/// A repaint of the backdrop, enlarged from its small blurred picture into
/// the window: the part under a tile (arg 0), or the whole 1920 × 1080
/// screen (arg 1, the first frame of a show).
void BM_BackdropRestRepaint(benchmark::State& state) {
    bench::target(state, "");
    using namespace velmora;
    auto screen = std::make_shared<BandedScreen>(QSize(1920, 1080));
    screen->screen.fill(qRgb(40, 90, 160));
    PlatformScope<ScreenPixels> scope(screen);
    VisualEffect effect(VisualEffect::Material::fullScreenUI);
    const QRect area(0, 0, 1920, 1080);
    effect.capture(area, [](QPainter& painter, const QRectF& picture) {
        painter.fillRect(picture, QColor(0, 0, 0, 71));
    });
    QImage window(area.size(), QImage::Format_ARGB32_Premultiplied);
    const QRect dirty = state.range(0) ? area : QRect(880, 420, 160, 180);
    for (auto _ : state) {
        QPainter painter(&window);
        effect.paint(painter, area, dirty);
    }
}
BENCHMARK(BM_BackdropRestRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

/// The screen of a private X display (1280 × 800) read through shared
/// memory in the bands the backdrop asks for.
void BM_ScreenPixelsRead(benchmark::State& state) {
    bench::target(state, "");
    using namespace velmora;
    QString whyNot;
    const auto x11 = test::X11Fixture::start(&whyNot);
    const auto pixels = x11 ? X11ScreenPixels::open(x11->name()) : nullptr;
    if (!pixels) {
        state.SkipWithError(qPrintable(QStringLiteral("no X display: ") + whyNot));
        return;
    }
    quint64 sum = 0;
    for (auto _ : state) {
        const bool read =
            pixels->read(QRect(0, 0, 1280, 800), VisualEffect::kBandRows,
                         [&](const uchar* bits, qsizetype, int rows) { sum += bits[0] + rows; });
        if (!read) {
            state.SkipWithError("the display's shared memory cannot be read");
            return;
        }
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_ScreenPixelsRead)->Unit(benchmark::kMillisecond);

} // namespace
