#include "system/ControllerInput.h"

#include "app/AppModel.h"
#include "core/base/Clock.h"
#include "launcher/LauncherController.h"
#include "launcher/LauncherState.h"
#include "system/ServiceCalls.h"

#include <QDir>
#include <QFileSystemWatcher>
#include <QTimer>

#include <SDL.h>

#include <cmath>

namespace velmora {

namespace {

SDL_GameController* controllerOf(void* p) {
    return static_cast<SDL_GameController*>(p);
}

/// A stick axis as -1 ... 1.
double axis(SDL_GameController* c, SDL_GameControllerAxis a) {
    return double(SDL_GameControllerGetAxis(c, a)) / 32767.0;
}

} // namespace

ControllerInput& ControllerInput::shared() {
    return Shared<ControllerInput>::getOrMake();
}

ControllerInput::ControllerInput()
    : lastMove_(QDateTime::fromMSecsSinceEpoch(0, QTimeZone::utc())), pump_(new QTimer(this)),
      settle_(new QTimer(this)) {
    pump_->setInterval(16);
    connect(pump_, &QTimer::timeout, this, &ControllerInput::pump);
    // A device node appears before the device manager has set it up and
    // told SDL: the pump keeps looking for a few seconds after a change.
    settle_->setSingleShot(true);
    settle_->setInterval(3000);
    connect(settle_, &QTimer::timeout, this, &ControllerInput::updatePump);
}

ControllerInput::~ControllerInput() {
    for (const auto& [instance, controller] : open_)
        SDL_GameControllerClose(controllerOf(controller));
    open_.clear();
    if (started_)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void ControllerInput::update() {
    ServiceCalls::note(QStringLiteral("ControllerInput.update"));
    if (!AppModel::shared().prefs().gameController) {
        pump_->stop();
        settle_->stop();
        delete devices_;
        devices_ = nullptr;
        return;
    }
    if (!started_) {
        // Input keeps arriving while another program is in front.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        // The app handles its own termination signals.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            qWarning("velmora: game controllers are not available: %s", SDL_GetError());
            return;
        }
        started_ = true;
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        open(i);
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
    if (!started_ || !AppModel::shared().prefs().gameController)
        return;
    settle_->start();
    updatePump();
}

void ControllerInput::updatePump() {
    const bool needed = started_ && AppModel::shared().prefs().gameController &&
                        (!open_.empty() || settle_->isActive());
    if (!needed)
        pump_->stop();
    else if (!pump_->isActive())
        pump_->start();
}

void ControllerInput::open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex))
        return;
    const int instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (instance < 0 || open_.count(instance))
        return;
    if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex))
        open_[instance] = c;
}

void ControllerInput::close(int instance) {
    const auto it = open_.find(instance);
    if (it == open_.end())
        return;
    SDL_GameControllerClose(controllerOf(it->second));
    open_.erase(it);
}

void ControllerInput::pump() {
    if (!started_)
        return;
    SDL_GameControllerUpdate();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            open(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            close(event.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
            Element element = Element::other;
            switch (event.cbutton.button) {
            case SDL_CONTROLLER_BUTTON_START:
                element = Element::menu;
                break;
            case SDL_CONTROLLER_BUTTON_GUIDE:
                element = Element::home;
                break;
            case SDL_CONTROLLER_BUTTON_A:
                element = Element::a;
                break;
            case SDL_CONTROLLER_BUTTON_B:
                element = Element::b;
                break;
            default:
                break;
            }
            handle(event.cbutton.which, element, down);
            break;
        }
        case SDL_CONTROLLERAXISMOTION:
            handle(event.caxis.which, Element::other, false);
            break;
        default:
            break;
        }
    }
    updatePump();
}

void ControllerInput::handle(int instance, Element element, bool pressed) {
    if (!AppModel::shared().prefs().gameController)
        return;
    LauncherController& launcher = LauncherController::shared();
    if ((element == Element::menu || element == Element::home) && pressed) {
        if (launcher.isShown())
            launcher.hide();
        else
            launcher.show();
        return;
    }
    if (!launcher.isShown())
        return;
    LauncherState& state = launcher.state();
    if (element == Element::a && pressed) {
        const std::vector<Tile> items = state.currentItems();
        const int i = state.highlight().value_or(0);
        if (i >= 0 && size_t(i) < items.size())
            state.activate(items[size_t(i)]);
        return;
    }
    if (element == Element::b && pressed) {
        state.back();
        return;
    }
    const auto it = open_.find(instance);
    if (it == open_.end())
        return;
    SDL_GameController* c = controllerOf(it->second);
    // The d-pad first, else the left stick; positive x right, positive y up
    // (SDL's stick y grows downwards).
    const double padX = double(SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) -
                        SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    const double padY = double(SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP)) -
                        SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    const double x = padX != 0 ? padX : axis(c, SDL_CONTROLLER_AXIS_LEFTX);
    const double y = padY != 0 ? padY : -axis(c, SDL_CONTROLLER_AXIS_LEFTY);
    if (std::fabs(x) <= 0.5 && std::fabs(y) <= 0.5)
        return;
    const QDateTime now = Clock::current().now();
    if (lastMove_.msecsTo(now) <= 180)
        return;
    lastMove_ = now;
    if (std::fabs(y) >= std::fabs(x))
        state.step(y > 0 ? -state.columns() : state.columns());
    else
        state.step(x > 0 ? 1 : -1);
}

} // namespace velmora
