/*
 * Turns SDL's controller events and state into the events and directions of the interface. After
 * start() succeeds, openAttached() and the added events seen by poll() both lead to open(), which
 * keeps one handle per instance id; removal events and the destructor close them. poll() drains
 * SDL's event queue, so events of other kinds are dropped there, while direction() reads the state
 * SDL holds for an open handle. Until start() succeeds, polling yields nothing and no controller
 * is opened.
 */
#include "platform/local/SdlGameControllers.h"

#include "core/base/Log.h"

#include <SDL.h>

namespace velmora {

namespace {

SDL_GameController* controllerOf(void* p) {
    return static_cast<SDL_GameController*>(p);
}

/// A stick axis as -1 ... 1.
double axis(SDL_GameController* c, SDL_GameControllerAxis a) {
    return double(SDL_GameControllerGetAxis(c, a)) / 32767.0;
}

// D-pad buttons become other too; direction() reads them from the controller's state instead.
GameControllers::Button buttonOf(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_START:
        return GameControllers::Button::menu;
    case SDL_CONTROLLER_BUTTON_GUIDE:
        return GameControllers::Button::home;
    case SDL_CONTROLLER_BUTTON_A:
        return GameControllers::Button::a;
    case SDL_CONTROLLER_BUTTON_B:
        return GameControllers::Button::b;
    default:
        return GameControllers::Button::other;
    }
}

} // namespace

SdlGameControllers::~SdlGameControllers() {
    // Handles are closed while the subsystem is still up. It is quit only after a successful
    // start(), since SDL counts each init against a quit.
    for (const auto& [instance, controller] : open_)
        SDL_GameControllerClose(controllerOf(controller));
    open_.clear();
    if (started_)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlGameControllers::start() {
    if (started_)
        return true;
    // Input keeps arriving while another program is in front.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // The app handles its own termination signals.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // On failure started_ stays false, so a later start() tries again.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        qCWarning(logFeatures, "game controllers are not available: %s", SDL_GetError());
        return false;
    }
    started_ = true;
    return true;
}

void SdlGameControllers::openAttached() {
    if (!started_)
        return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        open(i);
}

void SdlGameControllers::open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex))
        return;
    const int instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // SDL also reports controllers present at startup as added, so the same one can arrive through
    // openAttached() and poll(). A second open would raise SDL's reference count and need a second
    // close.
    if (instance < 0 || open_.count(instance))
        return;
    if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex))
        open_[instance] = c;
}

void SdlGameControllers::close(int instance) {
    const auto it = open_.find(instance);
    if (it == open_.end())
        return;
    SDL_GameControllerClose(controllerOf(it->second));
    open_.erase(it);
}

QList<GameControllers::Event> SdlGameControllers::poll() {
    QList<Event> events;
    if (!started_)
        return events;
    SDL_GameControllerUpdate();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // An added event carries a device index, which open() expects; a removed event carries
            // the instance id that close() looks up.
            open(event.cdevice.which);
            events.append({Event::Kind::added, event.cdevice.which, Button::other, false});
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            close(event.cdevice.which);
            events.append({Event::Kind::removed, event.cdevice.which, Button::other, false});
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            events.append({Event::Kind::button, event.cbutton.which, buttonOf(event.cbutton.button),
                           event.type == SDL_CONTROLLERBUTTONDOWN});
            break;
        case SDL_CONTROLLERAXISMOTION:
            events.append({Event::Kind::axis, event.caxis.which, Button::other, false});
            break;
        default:
            break;
        }
    }
    return events;
}

std::optional<QPointF> SdlGameControllers::direction(int controller) const {
    const auto it = open_.find(controller);
    if (it == open_.end())
        return std::nullopt;
    SDL_GameController* c = controllerOf(it->second);
    // SDL's stick y grows downwards.
    const double padX = double(SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) -
                        SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    const double padY = double(SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP)) -
                        SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    // Each axis chooses for itself: with D-pad right held and the stick half down, x is 1 and y
    // about -0.5. Opposite D-pad buttons held together cancel to 0, and the stick decides.
    const double x = padX != 0 ? padX : axis(c, SDL_CONTROLLER_AXIS_LEFTX);
    const double y = padY != 0 ? padY : -axis(c, SDL_CONTROLLER_AXIS_LEFTY);
    return QPointF(x, y);
}

} // namespace velmora
