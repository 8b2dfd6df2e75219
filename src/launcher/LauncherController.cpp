#include "launcher/LauncherController.h"

#include "app/AppCatalog.h"
#include "app/Grid.h"
#include "app/Navigation.h"
#include "app/Settings.h"
#include "app/WorkspaceLibrary.h"
#include "core/base/FreedMemory.h"
#include "launcher/LauncherInput.h"
#include "launcher/LauncherState.h"
#include "launcher/panel/LauncherPanel.h"
#include "launcher/panel/LauncherRoot.h"
#include "platform/Clipboard.h"
#include "platform/MotionPreference.h"
#include "platform/OverlayWindows.h"
#include "platform/OwnWindows.h"
#include "platform/Platform.h"
#include "platform/ScreenUtil.h"
#include "platform/Screens.h"
#include "platform/UrlOpener.h"
#include "smart/AskEngine.h"
#include "smart/HabitCenter.h"
#include "ui/Toast.h"
#include "ui/WindowMemory.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPropertyAnimation>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace velmora {

namespace {

/// Fades with a property animation of the window opacity. On the offscreen
/// platform, where nothing is seen, the fade ends at once.
class PropertyAnimations : public PanelAnimations {
public:
    void fade(QWidget* panel, double opacity, double seconds, std::function<void()> done) override {
        if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
            done();
            return;
        }
        auto* animation = new QPropertyAnimation(panel, "windowOpacity", panel);
        animation->setDuration(int(seconds * 1000));
        animation->setEndValue(opacity);
        // The smooth curve of the app's motion: control points (0.2, 0.8)
        // and (0.2, 1.0).
        QEasingCurve curve(QEasingCurve::BezierSpline);
        curve.addCubicBezierSegment({0.2, 0.8}, {0.2, 1.0}, {1.0, 1.0});
        animation->setEasingCurve(curve);
        QObject::connect(animation, &QPropertyAnimation::finished, panel, std::move(done));
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    }
};

LauncherController::ContentFactory& contentFactory() {
    static LauncherController::ContentFactory factory;
    return factory;
}

/// Window fades: quicker when the desktop asks to reduce motion.
double fadeIn(bool reduceMotion) {
    return reduceMotion ? 0.12 : 0.22;
}
double fadeOut(bool reduceMotion) {
    return reduceMotion ? 0.1 : 0.18;
}

} // namespace

LauncherController& LauncherController::shared() {
    return Shared<LauncherController>::getOrMake();
}

LauncherController::LauncherController()
    : state_(new LauncherState(this)), autoHide_(new QTimer(this)),
      animations_(std::make_shared<PropertyAnimations>()), cornerTimer_(new QTimer(this)),
      pinchReset_(new QTimer(this)) {
    cornerTimer_->setSingleShot(true);
    cornerTimer_->setInterval(180);
    connect(cornerTimer_, &QTimer::timeout, this, [this] {
        cornerArmed_ = false;
        if (shown_)
            hide();
        else
            Navigation::shared().showLauncher();
    });
    pinchReset_->setSingleShot(true);
    pinchReset_->setInterval(350);
    connect(pinchReset_, &QTimer::timeout, this, [this] { pinchSum_ = 0; });
    autoHide_->setSingleShot(true);
    autoHide_->setInterval(50);
    connect(autoHide_, &QTimer::timeout, this, &LauncherController::autoHideCheck);
    attach(*state_);
    wheel_ = new WheelPhases(
        [this](const LauncherScroll& end) {
            if (shown_ && !hiding_)
                state_->handleScroll(end);
        },
        this);
    Settings& settings = Settings::shared();
    settings.onApply({Prefs::Key::hotCorner, Prefs::Key::pinch}, this,
                     &LauncherController::updateTriggers);
    settings.onApply({Prefs::Key::mode, Prefs::Key::coverMenuBar}, this,
                     &LauncherController::rebuild);
}

LauncherController::~LauncherController() {
    removeTriggers();
    removeMonitors();
    if (focusWatched_)
        if (const std::shared_ptr<OwnWindows> own = Platform::find<OwnWindows>())
            own->watchFocus(std::exchange(focusWatched_, 0), {});
    // The shared controller may outlive the application object at exit;
    // its window then goes with the process.
    if (QCoreApplication::instance())
        delete panel_.data();
}

void LauncherController::attach(LauncherState& state) {
    connect(&state, &LauncherState::appActivated, this, [this](const QString& bundleID) {
        AppCatalog::shared().launch(bundleID);
        hide();
    });
    connect(&state, &LauncherState::hideRequested, this, &LauncherController::hide);
    connect(&state, &LauncherState::settingsRequested, this, [this] {
        hide();
        Navigation::shared().openSettings(std::nullopt);
    });
    connect(&state, &LauncherState::timeMachineRequested, this,
            [] { Navigation::shared().openTimeMachine(); });
    connect(&state, &LauncherState::workspaceRequested, this, [](const Workspace& workspace) {
        WorkspaceLibrary::shared().open(workspace, std::nullopt);
    });
    connect(&state, &LauncherState::showAllAppsToggled, this, [] {
        Grid& grid = Grid::shared();
        grid.setShowAllApps(!grid.showAllApps());
    });
    connect(&state, &LauncherState::suggestionSaveRequested, this, [] {
        HabitCenter& habits = HabitCenter::shared();
        if (!habits.suggestions().isEmpty())
            (void)habits.save(habits.suggestions().first(), false);
    });
    // Ask: Return plans (or runs the plan on show), Ctrl+S saves it, and
    // each opening of the launcher starts without a question.
    connect(&state, &LauncherState::askSubmitted, this,
            [](const QString& question) { AskEngine::shared().submit(question); });
    connect(&state, &LauncherState::askSaveRequested, this, [] {
        AskEngine& ask = AskEngine::shared();
        if (ask.phase().plan())
            ask.save(*ask.phase().plan());
    });
    connect(&state, &LauncherState::didReset, this, [] { AskEngine::shared().clear(); });
    connect(&state, &LauncherState::fileOpenRequested, this, [this](const QUrl& file) {
        (void)Platform::get<UrlOpener>().open(file);
        hide();
    });
    connect(&state, &LauncherState::copyRequested, this,
            [](const QString& text, const QString& symbol) {
                Platform::get<Clipboard>().setText(text);
                Toast::show(QStringLiteral("Copied ") + text, symbol, 1.8);
            });
}

void LauncherController::setContentFactory(ContentFactory factory) {
    contentFactory() = std::move(factory);
}

void LauncherController::setAnimations(std::shared_ptr<PanelAnimations> animations) {
    animations_ = std::move(animations);
}

QRectF LauncherController::panelFrame(const QRectF& frame, const QRectF& visibleFrame,
                                      bool coverMenuBar, bool compact) {
    const QRectF base = coverMenuBar ? frame : visibleFrame;
    if (!compact)
        return base;
    const double w = std::min(base.width() - 80, 980.0);
    const double h = std::min(base.height() - 80, 700.0);
    const QPointF mid = base.center();
    return QRectF(mid.x() - w / 2, mid.y() - h / 2, w, h);
}

GridMotion::Point LauncherController::rippleOrigin(const QRectF& frame, const QPointF& pointer) {
    const double x = (pointer.x() - frame.left()) / std::max(frame.width(), 1.0);
    const double fromTop = 1 - (pointer.y() - frame.top()) / std::max(frame.height(), 1.0);
    const double y = (fromTop - 0.18) / 0.64;
    return {std::clamp(x, -0.2, 1.2), std::clamp(y, -0.3, 1.3)};
}

namespace {

/// Whether a panel made now is translucent: only where something blends it
/// (`LauncherPanel`).
bool translucentNow() {
    const std::shared_ptr<OverlayWindows> overlays = Platform::find<OverlayWindows>();
    return !overlays || overlays->compositing();
}

} // namespace

QWidget* LauncherController::makePanel(bool translucent) {
    fresh_ = true;
    auto* panel = new LauncherPanel(translucent);
    QWidget* content = contentFactory() ? contentFactory()(*state_, panel)
                                        : LauncherPanel::makePlaceholder(*state_, panel);
    panel->setContent(content);
    panel->installEventFilter(this); // focus changes
    return panel;
}

void LauncherController::placePanel(QWidget* panel, const QRectF& frame) {
    const Prefs& prefs = Settings::shared().prefs();
    const bool fullScreen = prefs.mode == Prefs::Mode::fullScreen && prefs.coverMenuBar;
    // Qt's geometry is top-left based; the frames are bottom-left based.
    const QRect geometry = ScreenUtil::toQuartz(frame).toAlignedRect();
    if (QWindow* window = panel->windowHandle()) {
        for (QScreen* screen : QGuiApplication::screens()) {
            if (screen->geometry().contains(geometry.center())) {
                window->setScreen(screen);
                break;
            }
        }
    }
    panel->setGeometry(geometry);
    panel->setWindowState(fullScreen ? Qt::WindowFullScreen : Qt::WindowNoState);
}

void LauncherController::show() {
    if (shown_) {
        if (panel_) {
            panel_->show();
            panel_->raise();
            panel_->activateWindow();
        }
        return;
    }
    // The grid has taken the board of this screen (`Navigation::showLauncher`).
    const Prefs prefs = Settings::shared().prefs();
    const bool compact = prefs.mode == Prefs::Mode::compact;

    // A compositing manager that came or went since the panel was made gets
    // a panel made anew.
    const bool translucent = translucentNow();
    if (auto* panel = qobject_cast<LauncherPanel*>(panel_.data());
        panel && panel->translucent() != translucent) {
        panel_ = nullptr;
        panel->hide();
        panel->deleteLater();
    }
    if (!panel_) {
        panel_ = makePanel(translucent);
        ++generation_;
    }
    const QRectF frame = frameNow();
    lastFrame_ = frame;
    placePanel(panel_, frame);
    state_->reset();
    state_->setCompact(compact);
    state_->setRippleOrigin(rippleOrigin(frame, Platform::get<Screens>().pointer()));

    // The window's memory is mapped on a thread while the desktop is read
    // below: the window manager maps the window after that, and the first
    // paint finds the memory ready.
    WindowMemory::Preparing memory(panel_);
    // The blur look shows the desktop under the panel: it is grabbed while
    // the panel is still off screen (a failed grab gives the dim look).
    if (prefs.backdrop != Prefs::Backdrop::dim) {
        auto* panel = qobject_cast<LauncherPanel*>(panel_.data());
        if (auto* root = panel ? qobject_cast<LauncherRoot*>(panel->content()) : nullptr)
            root->captureBackdrop(panel_->geometry());
    }

    shown_ = true;
    hiding_ = false;
    ++generation_;
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        panel_->setWindowOpacity(0); // the fade brings it in
    panel_->show();
    if (std::exchange(fresh_, false))
        if (const std::shared_ptr<OwnWindows> own = Platform::find<OwnWindows>())
            own->showOnAllDesktops(panel_->winId());
    panel_->raise();
    watchPanelFocus();
    activatePending_ = true;
    focusCame_ = false;
    panel_->activateWindow();
    keptActive_ = keepActivation();
    if (panel_->windowHandle()->isExposed())
        activatePanel();
    installMonitors();
    animations_->fade(panel_, 1.0, fadeIn(desktopReducesMotion()), [] {});
    state_->setPresented(true);
    memory.finish();
}

void LauncherController::prepare() {
    if (panel_ || shown_)
        return;
    panel_ = makePanel(translucentNow());
    ++generation_;
    // Placed where a showing now would place it, with its window made (not
    // mapped): the first showing finds them as every later one does (a
    // showing on another screen redoes them). The window's memory is had
    // at the first showing, as before: a launcher not shown yet would
    // otherwise hold a screenful more.
    placePanel(panel_, frameNow());
    panel_->winId();
    // What the making freed goes back to the system, as after a showing.
    FreedMemory::returnLater();
}

QRectF LauncherController::frameNow() {
    const Prefs& prefs = Settings::shared().prefs();
    const std::optional<Screens::Screen> screen = ScreenUtil::screenWithMouse();
    return screen ? panelFrame(screen->frame, screen->visibleFrame, prefs.coverMenuBar,
                               prefs.mode == Prefs::Mode::compact)
                  : QRectF(0, 0, 1280, 800);
}

void LauncherController::hide() {
    if (!shown_ || hiding_ || !panel_)
        return;
    hiding_ = true;
    autoHide_->stop();
    removeMonitors();
    state_->setPresented(false);
    // The completion belongs to this panel and this opening: a rebuild or a
    // new opening in between makes it only take its own panel off screen.
    const quint64 generation = generation_;
    QPointer<QWidget> panel = panel_;
    animations_->fade(panel_, 0.0, fadeOut(desktopReducesMotion()), [this, panel, generation] {
        if (panel)
            panel->hide();
        // What the showing freed on its way (pictures of the moment) goes
        // back to the system while the panel waits.
        FreedMemory::returnLater();
        // So do, once, the pages of the program's and libraries' files that
        // only the start used (the scan, the first sort, setting up the
        // toolkit): megabytes of code and data a showing never reads. What
        // the showing that just ended used comes back at the next one, once.
        if (!startPagesReturned_) {
            startPagesReturned_ = true;
            FreedMemory::returnFilePagesLater();
        }
        if (panel != panel_ || generation != generation_)
            return;
        shown_ = false;
        hiding_ = false;
        state_->setOpenFolder(std::nullopt);
    });
}

void LauncherController::rebuild() {
    const bool wasShown = shown_;
    removeMonitors();
    autoHide_->stop();
    if (panel_) {
        QWidget* old = panel_;
        panel_ = nullptr;
        old->hide();
        old->deleteLater();
    }
    ++generation_;
    shown_ = false;
    hiding_ = false;
    if (wasShown)
        Navigation::shared().showLauncher();
}

void LauncherController::installMonitors() {
    removeMonitors();
    if (!panel_)
        return;
    panel_->windowHandle()->installEventFilter(this);
    monitoring_ = true;
}

void LauncherController::removeMonitors() {
    if (!monitoring_)
        return;
    monitoring_ = false;
    if (panel_ && panel_->windowHandle())
        panel_->windowHandle()->removeEventFilter(this);
}

bool LauncherController::keepActivation() {
    // Hiding a widget window makes it inactive at once, but Qt's X11 platform
    // keeps the window as the focus window for a moment after the focus left
    // it (waiting for a focus event that may follow), and it drops an
    // activation of the window it already counts focused. A panel shown again
    // within that moment would stay inactive although it has the keyboard,
    // and typing would go nowhere: tell Qt the panel is active again. Should
    // the window manager not give the panel the focus, Qt's own deactivation
    // still follows when that moment ends.
    if (!panel_ || QGuiApplication::focusWindow() != panel_->windowHandle() ||
        QApplication::activeWindow() == panel_)
        return false;
    keepingActivation_ = true;
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QApplication::setActiveWindow(panel_);
    QT_WARNING_POP
    keepingActivation_ = false;
    return true;
}

void LauncherController::watchPanelFocus() {
    const std::shared_ptr<OwnWindows> own = Platform::find<OwnWindows>();
    if (!own || !panel_ || panel_->winId() == focusWatched_)
        return;
    if (focusWatched_)
        own->watchFocus(focusWatched_, {});
    focusWatched_ = panel_->winId();
    // The display reporting the focus answers the request as Qt's own
    // activation does: an Expose after it asks no more, which would take the
    // focus back from a window the user chose meanwhile.
    own->watchFocus(focusWatched_, [this] {
        focusCame_ = true;
        activatePending_ = false;
    });
}

void LauncherController::activatePanel() {
    activatePending_ = false;
    // Asked even when Qt still counts the panel active: a panel hidden a
    // moment ago has not yet been told that it lost the focus.
    if (!panel_ || !shown_ || hiding_)
        return;
    // Qt asks for the focus as an application, with the time of the last
    // event its own connection saw; a hot key or a link arrives elsewhere, so
    // a window manager that prevents focus stealing may refuse it. The
    // launcher opens at the user's request: ask as the user's own tool (a
    // task bar) does, once the window is on screen.
    if (const std::shared_ptr<OwnWindows> own = Platform::find<OwnWindows>())
        own->activate(panel_->winId());
}

bool LauncherController::eventFilter(QObject* watched, QEvent* event) {
    if (!panel_)
        return false;
    if (watched == panel_.data()) {
        // The focus came: it is not asked for again. An Expose that arrives
        // later would otherwise ask once more, and should the user have
        // chosen another window meanwhile, the window manager would hand the
        // focus back to the panel before it ever lost it.
        if (event->type() == QEvent::WindowActivate && !keepingActivation_) {
            activatePending_ = false;
            focusCame_ = true;
        }
        // Shown again within Qt's moment after the last showing lost the
        // focus, the panel hears of that loss only when the moment ends
        // without the focus back, as when a busy window manager has not put
        // the panel up yet: the loss belongs to the last showing, and hiding
        // now would take away the panel the user just asked for. The focus
        // asked for at this showing still comes.
        if (event->type() == QEvent::WindowDeactivate && !(keptActive_ && !focusCame_))
            panelLostFocus();
        return false;
    }
    if (activatePending_ && watched == panel_->windowHandle() && event->type() == QEvent::Expose &&
        panel_->windowHandle()->isExposed())
        activatePanel();
    if (!monitoring_ || watched != panel_->windowHandle() || !shown_ || hiding_)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto& key = *static_cast<QKeyEvent*>(event);
        QWidget* focus = panel_->focusWidget();
        if (keyGoesToField(key, focus))
            return false;
        if (state_->handleKey(key))
            return true;
        // The rest edits the search text, also when a closed folder or menu
        // left the focus on a widget that takes no typing.
        if (QWidget* target = typingTarget(panel_, focus); target && target != focus)
            target->setFocus(Qt::OtherFocusReason);
        return false;
    }
    case QEvent::Wheel:
        return state_->handleScroll(wheel_->convert(*static_cast<QWheelEvent*>(event)));
    default:
        return false;
    }
}

bool LauncherController::keyGoesToField(const QKeyEvent& key, const QWidget* focus) {
    // Return submits the typed name, arrows move the caret, letters and Tab
    // type: none of them opens an app or turns a page while a name is edited.
    if (!focus || !focus->property("editsName").toBool())
        return false;
    return key.key() != Qt::Key_Escape && !(key.modifiers() & Qt::ControlModifier);
}

QWidget* LauncherController::typingTarget(const QWidget* panel, QWidget* focus) {
    if (focus && focus->isVisible() && focus->isEnabled() &&
        focus->testAttribute(Qt::WA_InputMethodEnabled))
        return focus;
    if (!panel)
        return nullptr;
    const QList<QWidget*> widgets = panel->findChildren<QWidget*>();
    for (QWidget* widget : widgets)
        if (widget->property("takesTyping").toBool() && widget->isVisible() && widget->isEnabled())
            return widget;
    return nullptr;
}

void LauncherController::panelLostFocus() {
    if (!shown_ || hiding_ || state_->keepOpen())
        return;
    autoHide_->start();
}

void LauncherController::autoHideCheck() {
    if (!shown_ || state_->keepOpen())
        return;
    if (panel_ && panel_->isActiveWindow())
        return;
    // A menu of the program is open (a context menu of the grid).
    if (QApplication::activePopupWidget())
        return;
    // Another window of the program took the focus (an alert, a file panel,
    // the settings window).
    if (QApplication::activeWindow())
        return;
    hide();
}

} // namespace velmora
