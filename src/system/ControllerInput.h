#pragma once

#include "core/base/Shared.h"

#include <QDateTime>
#include <QObject>

#include <map>

class QTimer;

namespace velmora {

/// Game-controller navigation of the launcher through SDL's game-controller
/// layer: Start (Menu) or Guide (Home) toggles the launcher, A activates the
/// highlighted item, B steps back, the d-pad or the left stick moves the
/// highlight (at most one step per 0.18 s). SDL's events are pumped by a
/// main-thread timer that runs only while the setting is on. Main thread
/// only.
class ControllerInput : public QObject {
    Q_OBJECT
public:
    static ControllerInput& shared();
    ~ControllerInput() override;

    /// Starts listening when the controller setting is on; with it off the
    /// pump stops (controllers opened earlier stay open but act on nothing).
    void update();
    /// Reads and handles SDL's pending controller events (the timer's work).
    void pump();
    /// The pump timer: active only while the setting is on.
    QTimer& pumpTimer() const { return *pump_; }
    /// How many controllers are open.
    int attached() const { return int(open_.size()); }

    /// The elements of a controller, as the navigation rules name them.
    enum class Element { menu, home, a, b, other };
    /// Reacts to one changed element of controller `instance` (an SDL
    /// joystick instance id); `pressed` for a button that went down.
    void handle(int instance, Element element, bool pressed);

private:
    friend class Shared<ControllerInput>;
    ControllerInput();
    void open(int deviceIndex);
    void close(int instance);

    bool started_ = false;
    QDateTime lastMove_;
    QTimer* pump_;
    std::map<int, void*> open_; ///< instance id -> SDL_GameController*
};

} // namespace velmora
