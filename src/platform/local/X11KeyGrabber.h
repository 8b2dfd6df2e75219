#pragma once

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <memory>

namespace velmora {

/// Grabs key combinations, given as the virtual key codes and modifier
/// masks the app uses, on the root window of the X11 display the app runs
/// on, over a connection of its own, and reports their presses and releases
/// by the number each was grabbed under. Holding a key reports one press and
/// one release (the server's auto-repeat is hidden). Events are read from the
/// event loop, and the event may grab and ungrab keys.
class X11KeyGrabber {
public:
    using Event = std::function<void(std::uint32_t number, bool released)>;

    /// A grabber on the app's X11 display; nullptr when the app does not run
    /// on one (Wayland, offscreen) or the display cannot be opened.
    static std::unique_ptr<X11KeyGrabber> open(Event event);
    /// A grabber on the X11 display `display` (":1"), whatever platform the
    /// app runs on (the headless self test tries a grab on the desktop it
    /// was started from); nullptr when the display cannot be opened.
    static std::unique_ptr<X11KeyGrabber> openDisplay(const QByteArray& display, Event event);
    ~X11KeyGrabber();
    X11KeyGrabber(const X11KeyGrabber&) = delete;
    X11KeyGrabber& operator=(const X11KeyGrabber&) = delete;

    /// Grabs the combination under `number`. False when the key has no
    /// counterpart on this keyboard, or this or another client holds the
    /// combination.
    [[nodiscard]] bool grab(std::uint32_t number, std::uint32_t keyCode, std::uint32_t modifiers);
    /// Lets go of what `number` grabbed; nothing when it grabbed nothing.
    void ungrab(std::uint32_t number);
    /// Replaces what hears the presses and releases.
    void setEvent(Event event);

    struct Impl;

private:
    explicit X11KeyGrabber(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d_;
};

} // namespace velmora
