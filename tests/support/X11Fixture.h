#pragma once

#include "support/TestSupport.h"
#include "support/Wait.h"

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velmora::test {

/// A private X11 display for tests: `Xvfb -displayfd` (so it takes a free
/// display number) with the openbox window manager, started and awaited
/// until the manager announces itself, and stopped with the object. Client
/// windows are made over a connection of its own.
class X11Fixture {
public:
    using Window = unsigned long;

    /// Starts the display with one screen of `size`; nullptr with `whyNot`
    /// set when Xvfb or openbox is missing or does not come up in time.
    static std::unique_ptr<X11Fixture> start(QString* whyNot, QSize size = QSize(1280, 800));
    ~X11Fixture();
    X11Fixture(const X11Fixture&) = delete;
    X11Fixture& operator=(const X11Fixture&) = delete;

    /// The display's name, as in $DISPLAY (":N").
    QByteArray name() const;

    struct WindowSpec {
        qint64 pid = 0; ///< _NET_WM_PID; 0 leaves it out
        QByteArray instance;
        QByteArray className; ///< WM_CLASS; both empty leave it out
        /// _NET_WM_NAME (UTF-8); none leaves it and WM_NAME out.
        std::optional<QString> title;
        QRect geometry{100, 100, 300, 200};
        /// Fixed size: the window's size hints allow only its own size.
        bool fixedSize = false;
    };
    /// Makes and maps a top-level window and waits until the manager lists it
    /// (0 when it did not in time).
    Window openWindow(const WindowSpec& spec);
    /// Closes a window of ours.
    void destroyWindow(Window window);
    /// True once the manager asked our window to close (WM_DELETE_WINDOW).
    bool closeRequested(Window window);

    /// The window the manager says is active (_NET_ACTIVE_WINDOW).
    Window activeWindow();
    /// The window that holds the keyboard focus.
    Window focusWindow();
    /// The managed windows from the bottom to the top of the stacking order
    /// (_NET_CLIENT_LIST_STACKING).
    std::vector<Window> stacking();
    /// The managed window of process `pid` titled `title` (_NET_WM_NAME);
    /// 0 when there is none.
    Window findWindow(qint64 pid, const QString& title);
    /// Asks the manager to close a window, as its close button does
    /// (_NET_CLOSE_WINDOW: the manager sends the window WM_DELETE_WINDOW).
    void closeWithManager(Window window);
    /// The client area of a window in root coordinates, without decorations.
    QRect clientRect(Window window);
    /// Acts as the desktop's settings daemon: a window of ours owns the
    /// screen's _XSETTINGS_S<n> selection and holds `settings` as its
    /// _XSETTINGS_SETTINGS property.
    void publishXSettings(const QByteArray& settings);

    /// Ends the window manager, leaving its properties on the root behind.
    void stopWindowManager();
    /// The window manager's process; -1 once it was stopped.
    qint64 windowManagerPid() const;

    /// A child process that only waits (`sleep`): a pid windows can claim.
    qint64 startIdleProcess();
    /// True when the idle child `pid` has ended within `ms` (it is reaped).
    bool waitForExit(qint64 pid, int ms = kWaitMs);

    /// Runs the Qt event loop until `condition` holds or `ms` passed
    /// (`waitUntil`).
    static bool waitFor(const std::function<bool()>& condition, int ms = kWaitMs) {
        return waitUntil(condition, ms);
    }

    /// The screen names the screens service gives on this display, from a
    /// child run of the test binary on Qt's X11 platform; empty on failure,
    /// with the child's exit and output in `failure`.
    QStringList screenNames(QString* failure = nullptr) const;

    struct Impl;

private:
    explicit X11Fixture(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d_;
};

/// Prints the name of each screen the installed screens service lists, one a
/// line, and gives the exit status (the child side of `screenNames()`).
int printScreens();

} // namespace velmora::test

/// Starts `var` (a std::unique_ptr<X11Fixture>), or ends the test: when Xvfb
/// or openbox is missing, as `VELMORA_MISSING` does (a failure in CI, a skip
/// elsewhere); when the display does not come up, with a failure.
#define VELMORA_START_X11(var)                                                                     \
    VELMORA_REQUIRE_PROGRAMS("Xvfb", "openbox");                                                   \
    QString var##WhyNot;                                                                           \
    auto var = ::velmora::test::X11Fixture::start(&var##WhyNot);                                   \
    ASSERT_TRUE(var) << "the X11 test display did not start: " << var##WhyNot.toStdString()
