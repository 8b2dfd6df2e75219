#pragma once

#include <QByteArray>
#include <QPoint>

#include <functional>
#include <memory>

namespace velmora {

/// Pointer motion anywhere on an X11 display, heard as XInput2 raw motion
/// on the root window over a connection of its own. Raw motion is selected
/// only while listening is on, so an idle app receives nothing; events are
/// read when the connection's socket has data, never by polling. The
/// position is asked of the server at most every `kQueryIntervalMs` (about
/// 120 times a second) however fast the device reports; motion in between
/// is reported once that interval is over, with the position then.
class X11PointerMotion {
public:
    /// Told the pointer's root-window position (top-left origin) after it
    /// moved; one call per batch of motion that arrived together.
    using Moved = std::function<void(const QPoint& position)>;

    /// A connection to `displayName` (empty: $DISPLAY); nullptr when it
    /// cannot be opened or the server lacks XInput 2.0.
    static std::unique_ptr<X11PointerMotion> open(const QByteArray& displayName, Moved moved);
    ~X11PointerMotion();
    X11PointerMotion(const X11PointerMotion&) = delete;
    X11PointerMotion& operator=(const X11PointerMotion&) = delete;

    /// Selects or deselects raw motion on the root window.
    void setListening(bool on);
    bool listening() const;
    /// The pointer's root-window position now.
    QPoint position() const;
    /// True when a button was held at the last reported motion.
    bool buttonHeld() const;

    static constexpr int kQueryIntervalMs = 8;

    struct Impl;

private:
    explicit X11PointerMotion(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d_;
};

} // namespace velmora
