#pragma once

#include <QList>
#include <QPointF>

#include <optional>

namespace velmora {

/// The game controllers attached to this computer, as the launcher's
/// navigation reads them. Main thread only.
class GameControllers {
public:
    /// The elements the navigation names.
    enum class Button { menu, home, a, b, other };

    /// One thing that happened on a controller.
    struct Event {
        enum class Kind { added, removed, button, axis };
        Kind kind = Kind::button;
        /// The controller's id while it is attached.
        int controller = -1;
        Button button = Button::other;
        /// For a button: it went down.
        bool pressed = false;
        bool operator==(const Event&) const = default;
    };

    virtual ~GameControllers() = default;

    /// Starts reading controllers; false when this computer offers no way to
    /// (the reason is noted on the standard error). Starting again after a
    /// success does nothing.
    virtual bool start() = 0;
    /// Opens every controller attached now that is not open yet.
    virtual void openAttached() = 0;
    /// What happened since the last call, in order. Controllers that arrived
    /// are opened and those that left closed on the way.
    virtual QList<Event> poll() = 0;
    /// Where the controller points now: the d-pad when one of its buttons is
    /// down, else the left stick; x grows to the right and y upwards, each
    /// from -1 to 1. None for a controller that is not open.
    virtual std::optional<QPointF> direction(int controller) const = 0;
    /// How many controllers are open.
    virtual int attached() const = 0;
};

} // namespace velmora
