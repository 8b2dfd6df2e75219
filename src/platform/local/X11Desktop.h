#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace velmora {

/// The managed windows of an X11 display and its EWMH window manager, over a
/// connection of its own (not Qt's). Reads go straight to the server; the
/// actions are requests to the window manager. A window that vanished in
/// between is an absent answer, never a fatal X error. Main thread only.
class X11Desktop {
public:
    using Window = unsigned long;

    struct Class {
        QString instance; ///< WM_CLASS's first string, the resource name
        QString name;     ///< WM_CLASS's second string, the class
        bool operator==(const Class&) const = default;
    };

    /// The display the app runs on ($DISPLAY), only while Qt itself runs on
    /// X11 (not offscreen, not Wayland); nullptr otherwise or when the display
    /// cannot be opened.
    static std::shared_ptr<X11Desktop> openAppDisplay();
    /// The display with this name (as in $DISPLAY); nullptr when it cannot
    /// be opened.
    static std::shared_ptr<X11Desktop> open(const QByteArray& displayName);

    ~X11Desktop();
    X11Desktop(const X11Desktop&) = delete;
    X11Desktop& operator=(const X11Desktop&) = delete;

    /// True while an EWMH window manager announces itself on the root window
    /// (_NET_SUPPORTING_WM_CHECK, naming a window that names itself).
    bool hasWindowManager() const;

    /// True while a compositing manager owns the screen's _NET_WM_CM_S<n>
    /// selection: only then are translucent windows blended with what lies
    /// behind them.
    bool hasCompositor() const;

    /// The settings the desktop's settings daemon publishes: the
    /// _XSETTINGS_SETTINGS property of the owner of the screen's
    /// _XSETTINGS_S<n> selection, undecoded; none when no daemon runs.
    std::optional<QByteArray> xsettings() const;

    /// The managed top-level windows, oldest first (_NET_CLIENT_LIST).
    QList<Window> clients() const;
    /// The same windows from bottom to top (_NET_CLIENT_LIST_STACKING; the
    /// client list when the manager does not keep one).
    QList<Window> stacking() const;

    /// The owning process (_NET_WM_PID), or 0 when unknown or when the window
    /// says it belongs to another machine (WM_CLIENT_MACHINE).
    qint64 pid(Window window) const;
    std::optional<Class> wmClass(Window window) const;
    /// _NET_WM_NAME (UTF-8), else WM_NAME; none when the window has neither.
    std::optional<QString> title(Window window) const;
    /// True when the window manager keeps the window iconified (ICCCM
    /// WM_STATE is IconicState).
    bool isIconified(Window window) const;
    /// False for desktop and dock windows, which belong to no app's user.
    bool isAppWindow(Window window) const;

    /// The outer frame with the manager's decorations (_NET_FRAME_EXTENTS), in
    /// root-window pixels; none when the window is gone.
    std::optional<QRect> frame(Window window) const;
    /// `frame` of each of `windows`, in order, asked for all at once: one
    /// wait for the server rather than three for each window.
    QList<std::optional<QRect>> frames(const QList<Window>& windows) const;
    /// Asks the manager to put the outer frame at `frame`
    /// (_NET_MOVERESIZE_WINDOW, north-west gravity) and reads it back: true
    /// when the frame then is exactly `frame`. Waits a fraction of a second at
    /// most for the manager to act.
    bool setFrame(Window window, const QRect& frame);

    /// Activates (raises, focuses and de-iconifies) the window (_NET_ACTIVE_WINDOW).
    void activate(Window window);
    /// Iconifies the window (WM_CHANGE_STATE to IconicState).
    void iconify(Window window);
    /// Asks the window's client to close it (_NET_CLOSE_WINDOW).
    void close(Window window);
    /// Puts one of this program's own windows on every virtual desktop
    /// (_NET_WM_DESKTOP 0xFFFFFFFF): as a property for a window not yet
    /// mapped and as a request to the manager for a mapped one.
    void showOnAllDesktops(Window window);

    /// Calls `changed` on the main thread, after the current event, when the
    /// client list or the window manager changed. Gives a token for
    /// `removeObserver`.
    int observe(std::function<void()> changed);
    void removeObserver(int token);

    /// Milliseconds since the last input event from any device (the
    /// screen-saver extension); none when the server lacks the extension.
    std::optional<quint64> idleMilliseconds() const;

    /// How many X errors this connection has met (windows that vanished
    /// while being read). For tests.
    int errorCount() const;

    struct Impl;

private:
    explicit X11Desktop(std::unique_ptr<Impl> impl);
    /// `pid` read from the server.
    qint64 readPid(Window window) const;
    std::unique_ptr<Impl> d_;
};

} // namespace velmora
