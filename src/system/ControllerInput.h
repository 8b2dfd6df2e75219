#pragma once

#include "core/base/Shared.h"
#include "platform/GameControllers.h"

#include <QDateTime>
#include <QObject>

#include <memory>

class QFileSystemWatcher;
class QTimer;

namespace velmora {

/// Game-controller navigation of the launcher through the platform's
/// `GameControllers`: Start (Menu) or Guide (Home) toggles the launcher, A activates the
/// highlighted item, B steps back, the d-pad or the left stick moves the
/// highlight (at most one step per 0.18 s). The controllers are read by a
/// main-thread timer that runs only while the setting is on and a controller
/// is attached, or for a few seconds after the input devices changed (the
/// device folder is watched, so arrivals are noticed without polling). At
/// rest, with no controller, nothing runs. Main thread only.
class ControllerInput : public QObject {
    Q_OBJECT
public:
    static ControllerInput& shared();
    ~ControllerInput() override;

    /// Starts listening when the controller setting is on; with it off the
    /// pump stops (controllers opened earlier stay open but act on nothing).
    void update();
    /// Reads and handles the controllers' pending events (the timer's work),
    /// then keeps the timer running only while it has something to watch.
    void pump();
    /// The input devices changed: pumps for a while so that the platform sees a
    /// controller that arrives (the device folder's watcher calls this).
    void devicesChanged();
    /// The pump timer: active only while the setting is on and a controller
    /// is attached or the devices changed a moment ago.
    QTimer& pumpTimer() const { return *pump_; }
    /// The time after a device change during which the pump runs.
    QTimer& settleTimer() const { return *settle_; }
    /// How many controllers are open.
    int attached() const { return controllers_ ? controllers_->attached() : 0; }

    /// The elements of a controller, as the navigation rules name them.
    enum class Element { menu, home, a, b, other };
    /// Reacts to one changed element of controller `instance` (its id with
    /// `GameControllers`); `pressed` for a button that went down.
    void handle(int instance, Element element, bool pressed);

private:
    friend class Shared<ControllerInput>;
    ControllerInput();
    void updatePump();

    bool started_ = false;
    QDateTime lastMove_;
    QTimer* pump_;
    QTimer* settle_;
    QFileSystemWatcher* devices_ = nullptr;
    /// The platform's controllers, once started.
    std::shared_ptr<GameControllers> controllers_;
};

} // namespace velmora
