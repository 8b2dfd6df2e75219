#pragma once

#include <QPointF>

#include <functional>

namespace velmora {

/// The pointer anywhere on the desktop, with notifications of its motion
/// while someone listens. Locations use the bottom-left-origin coordinates
/// of `Screens`.
class PointerMotion {
public:
    using Moved = std::function<void(const QPointF& location)>;

    virtual ~PointerMotion() = default;

    /// The pointer location now.
    virtual QPointF location() const = 0;
    /// True when a pointer button was held at the motion reported last
    /// (dragging), as far as this desktop tells.
    virtual bool buttonHeld() const = 0;
    /// True when `observe` reports motion here; false where motion outside
    /// the app's own windows cannot be heard (offscreen, Wayland).
    virtual bool reportsMotion() const = 0;
    /// Calls `moved` on the main thread with the new location after the
    /// pointer moved, for as long as the token lives; at most about 120
    /// times a second, the last location of a burst always reported. Gives a token for
    /// `removeObserver`, or 0 when motion is not reported here (then
    /// `moved` is never called).
    virtual int observe(Moved moved) = 0;
    /// Stops the observer of `token`; unknown tokens are ignored.
    virtual void removeObserver(int token) = 0;
};

} // namespace velmora
