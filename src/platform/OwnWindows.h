#pragma once

#include <QtGlobal>

#include <functional>

namespace velmora {

/// What the app asks of the desktop's window manager for its own windows
/// (the launcher panel), beyond what the toolkit does. Windows are the
/// toolkit's native window ids. Where the desktop offers neither (offscreen,
/// Wayland) the calls do nothing.
class OwnWindows {
public:
    virtual ~OwnWindows() = default;

    /// Keeps the window on every virtual desktop.
    virtual void showOnAllDesktops(quintptr window) = 0;
    /// Asks the window manager to give the window the focus, as the user's
    /// own tools (a task bar) do: the launcher opens at the user's request,
    /// which a window manager that prevents focus stealing would otherwise
    /// refuse when the request came through a hot key or a link.
    virtual void activate(quintptr window) = 0;
    /// Calls `focused` each time the display gives the window the keyboard
    /// focus. The toolkit may learn of a focus change only a moment later,
    /// and of none at all when a window it counts focused gets the focus
    /// back within that moment; this reports the display's own event. One
    /// watcher a window; an empty function stops watching. Does nothing where
    /// the desktop does not report focus (offscreen, Wayland).
    virtual void watchFocus(quintptr window, std::function<void()> focused) = 0;
};

} // namespace velmora
