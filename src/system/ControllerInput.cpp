/*
 * Turns controller events into launcher steps, with a polling timer that runs only while there can
 * be something to read. update() starts the platform service and watches the device folder. A
 * change there starts the settle timer, and updatePump() decides from the setting, the attached
 * count and that timer whether the pump runs. Each pump passes button and axis events to handle(),
 * which checks the setting again before it drives the launcher.
 */
#include "system/ControllerInput.h"

#include "app/Navigation.h"
#include "app/Settings.h"
#include "app/Surfaces.h"
#include "core/base/Clock.h"
#include "platform/GameControllers.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFileSystemWatcher>
#include <QTimer>

#include <cmath>

namespace velmora {

namespace {

ControllerInput::Element elementOf(GameControllers::Button button) {
    switch (button) {
    case GameControllers::Button::menu:
        return ControllerInput::Element::menu;
    case GameControllers::Button::home:
        return ControllerInput::Element::home;
    case GameControllers::Button::a:
        return ControllerInput::Element::a;
    case GameControllers::Button::b:
        return ControllerInput::Element::b;
    case GameControllers::Button::other:
        break;
    }
    return ControllerInput::Element::other;
}

} // namespace

ControllerInput& ControllerInput::shared() {
    return Shared<ControllerInput>::getOrMake();
}

// The epoch as last move lies far more than 180 ms back, so the first step is not held up.
ControllerInput::ControllerInput()
    : lastMove_(QDateTime::fromMSecsSinceEpoch(0, QTimeZone::utc())), pump_(new QTimer(this)),
      settle_(new QTimer(this)) {
    pump_->setInterval(16);
    connect(pump_, &QTimer::timeout, this, &ControllerInput::pump);
    // A device node appears before the device manager has set it up and
    // told the platform: the pump keeps looking for a few seconds after a change.
    settle_->setSingleShot(true);
    settle_->setInterval(3000);
    connect(settle_, &QTimer::timeout, this, &ControllerInput::updatePump);
    Settings::shared().onApply({Prefs::Key::gameController}, this, &ControllerInput::update);
}

ControllerInput::~ControllerInput() = default;

void ControllerInput::update() {
    if (!Settings::shared().prefs().gameController) {
        pump_->stop();
        settle_->stop();
        // Deleting the watcher ends its connection too. started_ stays true, so turning the
        // setting on again makes a new watcher without starting the service a second time.
        delete devices_;
        devices_ = nullptr;
        return;
    }
    if (!started_) {
        controllers_ = Platform::find<GameControllers>();
        // A failed start leaves started_ false, so the next update() tries again and the pump
        // stays off until then.
        if (!controllers_ || !controllers_->start())
            return;
        started_ = true;
    }
    controllers_->openAttached();
    if (!devices_) {
        // Controllers that arrive later show up as new nodes here; the
        // watcher is told by the kernel, nothing polls.
        devices_ = new QFileSystemWatcher(this);
        const QString folder = QStringLiteral("/dev/input");
        if (QDir(folder).exists())
            devices_->addPath(folder);
        connect(devices_, &QFileSystemWatcher::directoryChanged, this,
                &ControllerInput::devicesChanged);
    }
    updatePump();
}

void ControllerInput::devicesChanged() {
    if (!started_ || !Settings::shared().prefs().gameController)
        return;
    // Starting a running timer restarts it, so a burst of changes keeps the pump going until 3 s
    // after the last one. It must start before updatePump(), which asks whether it is active.
    settle_->start();
    updatePump();
}

void ControllerInput::updatePump() {
    // started_ comes first because controllers_ may be null until it is true.
    const bool needed = started_ && Settings::shared().prefs().gameController &&
                        (controllers_->attached() > 0 || settle_->isActive());
    if (!needed)
        pump_->stop();
    else if (!pump_->isActive())
        pump_->start();
}

void ControllerInput::pump() {
    if (!started_)
        return;
    for (const GameControllers::Event& event : controllers_->poll()) {
        switch (event.kind) {
        case GameControllers::Event::Kind::button:
            handle(event.controller, elementOf(event.button), event.pressed);
            break;
        case GameControllers::Event::Kind::axis:
            // An axis event names no button; as a released "other" it passes the button rules and
            // reaches the direction check.
            handle(event.controller, Element::other, false);
            break;
        case GameControllers::Event::Kind::added:
        case GameControllers::Event::Kind::removed:
            break;
        }
    }
    // The events just read may have changed the attached count; with none left and the settle
    // timer done, this stops the pump.
    updatePump();
}

void ControllerInput::handle(int instance, Element element, bool pressed) {
    if (!Settings::shared().prefs().gameController)
        return;
    Navigation& navigation = Navigation::shared();
    if ((element == Element::menu || element == Element::home) && pressed) {
        navigation.toggleLauncher();
        return;
    }
    if (!navigation.launcherShown())
        return;
    using Step = Surfaces::LauncherStep;
    Surfaces& surfaces = Surfaces::installed();
    if (element == Element::a && pressed) {
        surfaces.stepInLauncher(Step::activate);
        return;
    }
    if (element == Element::b && pressed) {
        surfaces.stepInLauncher(Step::back);
        return;
    }
    const std::optional<QPointF> direction = controllers_->direction(instance);
    if (!direction)
        return;
    const double x = direction->x();
    const double y = direction->y();
    // A stick counts as pushed once one axis passes 0.5: (0.6, 0.2) moves, (0.5, 0.5) does not.
    if (std::fabs(x) <= 0.5 && std::fabs(y) <= 0.5)
        return;
    const QDateTime now = Clock::current().now();
    // The limit is shared by all controllers: a move 180 ms after the last step is dropped, one
    // after 181 ms counts.
    if (lastMove_.msecsTo(now) <= 180)
        return;
    lastMove_ = now;
    // The larger axis wins and a tie goes to the vertical one: (0.7, 0.7) steps up, (-0.8, 0.3)
    // steps left.
    if (std::fabs(y) >= std::fabs(x))
        surfaces.stepInLauncher(y > 0 ? Step::up : Step::down);
    else
        surfaces.stepInLauncher(x > 0 ? Step::right : Step::left);
}

} // namespace velmora
