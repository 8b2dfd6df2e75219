/*
 * Provides a private X display for tests: an Xvfb server, the openbox window manager and one Xlib
 * connection through which the test opens windows and observes them. X11Fixture::start brings
 * these up in that order and hands out a fixture only when the manager has proved that it manages
 * windows. Later calls share the connection and the state in Impl, where pump collects close
 * requests from the event queue. Most effects pass through the manager, another process, so they
 * are polled for with a deadline.
 */
#include "support/X11Fixture.h"

#include "platform/Platform.h"
#include "platform/Screens.h"
#include "platform/local/X11Property.h"
#include "support/Spawn.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <set>
#include <vector>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace velmora::test {
namespace {

// Xlib's default handler ends the process on an error. Windows can vanish between being listed and
// being queried, so an error is dropped here and the call itself reports its failure.
int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

// Owns the processes and the connection from the first step of start(), so an early return there
// also ends what was already running.
struct X11Fixture::Impl {
    pid_t server = -1;
    pid_t manager = -1;
    QByteArray name;
    Display* client = nullptr;
    Atom wmPid = 0, netName = 0, utf8 = 0, clientList = 0, protocols = 0, deleteWindow = 0;
    // Windows that were asked to close; entries are not taken out again.
    std::set<Window> closeRequests;
    std::vector<pid_t> idle;

    ~Impl() {
        for (const pid_t pid : idle) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        // The connection is closed while the server still runs, since Xlib ends the whole process
        // when it finds its connection broken.
        if (client)
            XCloseDisplay(client);
        endChild(manager);
        endChild(server);
    }

    // Whether the manager has `w` in the client list it keeps on the root window. A list that
    // cannot be read counts as not containing it.
    bool listed(Window w) {
        const auto list =
            X11Property::items(client, DefaultRootWindow(client), clientList, XA_WINDOW);
        return list && std::find(list->cbegin(), list->cend(), w) != list->cend();
    }

    void pump() {
        // XNextEvent blocks on an empty queue, so XPending is asked before each call.
        while (XPending(client) > 0) {
            XEvent e;
            XNextEvent(client, &e);
            // The manager's close request names WM_DELETE_WINDOW in its first data item.
            if (e.type == ClientMessage && Atom(e.xclient.data.l[0]) == deleteWindow)
                closeRequests.insert(e.xclient.window);
        }
    }
};

// Gives null on failure, with the reason in `whyNot`, which must not be null.
std::unique_ptr<X11Fixture> X11Fixture::start(QString* whyNot, QSize size) {
    if (const QString missing = missingProgram({"Xvfb", "openbox"}); !missing.isEmpty()) {
        *whyNot = missing;
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    int fds[2];
    // Close-on-exec keeps both ends out of other children; spawnQuiet leaves just the write end
    // open in Xvfb.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        *whyNot = QStringLiteral("no pipe");
        return nullptr;
    }
    // For a size of 1280 by 800 this is "1280x800x24", the last number being the colour depth.
    const QByteArray screen =
        QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height()) + "x24";
    // With -displayfd Xvfb picks a free display number itself, so test runs side by side do not
    // collide. Our copy of the write end is closed right afterwards, so that the pipe reaches its
    // end if Xvfb dies before it has written.
    impl->server = pid_t(spawnQuiet({"Xvfb", "-displayfd", QByteArray::number(fds[1]), "-screen",
                                     "0", screen, "-nolisten", "tcp"},
                                    {}, fds[1]));
    ::close(fds[1]);
    // Xvfb writes the display number it took, then a newline, once it is ready.
    const std::optional<QByteArray> number = readLine(fds[0]);
    ::close(fds[0]);
    if (!number || number->trimmed().isEmpty()) {
        *whyNot = QStringLiteral("Xvfb did not start");
        return nullptr;
    }
    // A line "99" becomes the display name ":99".
    impl->name = ':' + number->trimmed();
    impl->client = XOpenDisplay(impl->name.constData());
    if (!impl->client) {
        *whyNot =
            QStringLiteral("cannot connect to Xvfb on %1").arg(QString::fromLatin1(impl->name));
        return nullptr;
    }
    // Holds for the whole process, not just for this connection.
    XSetErrorHandler(ignoreErrors);
    impl->manager = pid_t(spawnQuiet({"openbox", "--sm-disable"}, {{"DISPLAY", impl->name}}));
    const auto atom = [&](const char* n) { return XInternAtom(impl->client, n, False); };
    impl->wmPid = atom("_NET_WM_PID");
    impl->netName = atom("_NET_WM_NAME");
    impl->utf8 = atom("UTF8_STRING");
    impl->clientList = atom("_NET_CLIENT_LIST");
    impl->protocols = atom("WM_PROTOCOLS");
    impl->deleteWindow = atom("WM_DELETE_WINDOW");
    const Atom check = atom("_NET_SUPPORTING_WM_CHECK");
    Display* dpy = impl->client;
    // The root window names a check window, which must carry the same property pointing at itself.
    // The second look rules out a stale value left on the root.
    const auto managerReady = [&] {
        const auto checkWindow = [&](Window w) -> Window {
            return X11Property::window(dpy, w, check).value_or(0);
        };
        const Window w = checkWindow(DefaultRootWindow(dpy));
        return w != 0 && checkWindow(w) == w;
    };
    const QDeadlineTimer wmDeadline(kWaitMs);
    while (!managerReady()) {
        // waitpid gives 0 as long as openbox runs, so one that dies at its start ends the wait at
        // once. The deadline is shared with the probe below.
        if (wmDeadline.hasExpired() || ::waitpid(impl->manager, nullptr, WNOHANG) != 0) {
            *whyNot = QStringLiteral("openbox did not start");
            return nullptr;
        }
        QThread::msleep(10);
    }
    // Openbox announces itself before its start-up ends and drops the map
    // requests that come meanwhile: it is ready once it manages a probe
    // window, mapped again until it does.
    const Window probe = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 10, 10, 0, 0, 0);
    bool managed = false;
    while (!managed && !wmDeadline.hasExpired()) {
        // Mapping a window that is already mapped does nothing, so it is unmapped first to make
        // each attempt a new request.
        XUnmapWindow(dpy, probe);
        XMapWindow(dpy, probe);
        XFlush(dpy);
        // Each attempt gets 300 ms to show up in the client list before the window is mapped
        // again.
        const QDeadlineTimer attempt(300);
        while (!(managed = impl->listed(probe)) && !attempt.hasExpired())
            QThread::msleep(5);
    }
    XDestroyWindow(dpy, probe);
    XFlush(dpy);
    // Waits until the manager has dropped the probe, so that a test does not find it among its own
    // windows.
    while (managed && impl->listed(probe) && !wmDeadline.hasExpired())
        QThread::msleep(5);
    if (!managed) {
        *whyNot = QStringLiteral("openbox does not manage windows");
        return nullptr;
    }
    return std::unique_ptr<X11Fixture>(new X11Fixture(std::move(impl)));
}

X11Fixture::X11Fixture(std::unique_ptr<Impl> impl) : d_(std::move(impl)) {}

// Defined here, where Impl is a complete type that can be deleted.
X11Fixture::~X11Fixture() = default;

QByteArray X11Fixture::name() const {
    return d_->name;
}

// Sets all properties before the window is mapped, because the manager reads them when it takes
// the window over. Gives 0 when the manager has not listed the window by the deadline.
X11Fixture::Window X11Fixture::openWindow(const WindowSpec& spec) {
    Display* dpy = d_->client;
    const QRect& g = spec.geometry;
    const Window w =
        XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), g.x(), g.y(), unsigned(g.width()),
                            unsigned(g.height()), 0, 0, WhitePixel(dpy, DefaultScreen(dpy)));
    if (spec.pid > 0) {
        // Xlib takes 32-bit property items as an array of long, which is 8 bytes each on 64-bit
        // Linux, so a plain 32-bit integer would be read past its end.
        const unsigned long pid = static_cast<unsigned long>(spec.pid);
        XChangeProperty(dpy, w, d_->wmPid, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pid), 1);
    }
    if (!spec.instance.isEmpty() || !spec.className.isEmpty()) {
        // XSetClassHint only reads the strings, so casting away const changes nothing.
        XClassHint hint{const_cast<char*>(spec.instance.constData()),
                        const_cast<char*>(spec.className.constData())};
        XSetClassHint(dpy, w, &hint);
    }
    if (spec.title) {
        const QByteArray utf8 = spec.title->toUtf8();
        XChangeProperty(dpy, w, d_->netName, d_->utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(utf8.constData()), int(utf8.size()));
    }
    XSizeHints hints{};
    // Marks the position as chosen by the user and the program, which asks the manager to keep it
    // instead of placing the window itself.
    hints.flags = USPosition | PPosition;
    hints.x = g.x();
    hints.y = g.y();
    if (spec.fixedSize) {
        hints.flags |= PMinSize | PMaxSize;
        // Equal minimum and maximum sizes tell the manager that the window cannot be resized.
        hints.min_width = hints.max_width = g.width();
        hints.min_height = hints.max_height = g.height();
    }
    XSetWMNormalHints(dpy, w, &hints);
    Atom protocols[] = {d_->deleteWindow};
    // Announces that the window handles close requests itself. Without this a manager may cut the
    // client's connection to close it, and all windows of the fixture share that one.
    XSetWMProtocols(dpy, w, protocols, 1);
    XMapWindow(dpy, w);
    XFlush(dpy);
    const QDeadlineTimer deadline(kWaitMs);
    while (!d_->listed(w)) {
        d_->pump();
        if (deadline.hasExpired())
            return 0;
        QThread::msleep(5);
    }
    return w;
}

// Returns once the request is sent; the manager may list the window for a moment longer.
void X11Fixture::destroyWindow(Window window) {
    XDestroyWindow(d_->client, window);
    XFlush(d_->client);
}

// Stays true for a window once a request has been seen.
bool X11Fixture::closeRequested(Window window) {
    d_->pump();
    return d_->closeRequests.count(window) > 0;
}

// The active window as the manager publishes it, or 0 when there is none; focusWindow asks the
// server for the keyboard focus instead, and the two may differ for a while.
X11Fixture::Window X11Fixture::activeWindow() {
    d_->pump();
    Display* dpy = d_->client;
    return X11Property::window(dpy, DefaultRootWindow(dpy),
                               XInternAtom(dpy, "_NET_ACTIVE_WINDOW", False))
        .value_or(0);
}

X11Fixture::Window X11Fixture::focusWindow() {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(d_->client, &focus, &revert);
    return focus;
}

// Ordered from the bottom window to the top one, and empty when the manager has published no list.
std::vector<X11Fixture::Window> X11Fixture::stacking() {
    Display* dpy = d_->client;
    return X11Property::items(dpy, DefaultRootWindow(dpy),
                              XInternAtom(dpy, "_NET_CLIENT_LIST_STACKING", False), XA_WINDOW)
        .value_or(std::vector<Window>{});
}

X11Fixture::Window X11Fixture::findWindow(qint64 pid, const QString& title) {
    Display* dpy = d_->client;
    const auto list = X11Property::items(dpy, DefaultRootWindow(dpy), d_->clientList, XA_WINDOW);
    for (const Window w : list.value_or(std::vector<Window>{})) {
        const auto owner = X11Property::items(dpy, w, d_->wmPid, XA_CARDINAL);
        // A window without exactly one pid value cannot be matched to a process and is passed
        // over.
        if (!owner || owner->size() != 1 || qint64(owner->front()) != pid)
            continue;
        const auto name = X11Property::bytes(dpy, w, d_->netName);
        if (name && QString::fromUtf8(name->first) == title)
            return w;
    }
    return 0;
}

// Asks the manager to close the window, as a task bar would. For a window of the fixture the
// manager's request then arrives as an event that closeRequested sees.
void X11Fixture::closeWithManager(Window window) {
    Display* dpy = d_->client;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(dpy, "_NET_CLOSE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2; // from a pager or task bar: the user's own request
    // Sent to the root window with these masks, the message reaches the manager, which has
    // selected for them.
    XSendEvent(dpy, DefaultRootWindow(dpy), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    // Waits until the server has handled the message, not until the manager has acted on it.
    XSync(dpy, False);
}

QRect X11Fixture::clientRect(Window window) {
    Display* dpy = d_->client;
    XWindowAttributes a{};
    if (!XGetWindowAttributes(dpy, window, &a))
        return {};
    int x = 0, y = 0;
    Window child = 0;
    // The attributes give a position relative to the parent, which is the manager's frame for a
    // decorated window. Translating the client's own corner gives root coordinates: a client at
    // (4, 24) in a frame at (100, 50) is at (104, 74).
    XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), 0, 0, &x, &y, &child);
    return QRect(x, y, a.width, a.height);
}

void X11Fixture::publishXSettings(const QByteArray& settings) {
    Display* dpy = d_->client;
    const Window owner = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
    const Atom property = XInternAtom(dpy, "_XSETTINGS_SETTINGS", False);
    // Written before the selection is taken, so that a program which finds the new owner also
    // finds its settings.
    XChangeProperty(dpy, owner, property, property, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(settings.constData()),
                    int(settings.size()));
    const QByteArray selection = "_XSETTINGS_S" + QByteArray::number(DefaultScreen(dpy));
    // The owner window is left open on purpose: destroying it would give up the selection. A
    // further call makes a new window, which takes the selection over.
    XSetSelectionOwner(dpy, XInternAtom(dpy, selection.constData(), False), owner, CurrentTime);
    XSync(dpy, False);
}

// Needs a running manager. Afterwards nobody updates the client list, so openWindow waits out its
// deadline and gives 0.
void X11Fixture::stopWindowManager() {
    ::kill(d_->manager, SIGKILL);
    ::waitpid(d_->manager, nullptr, 0);
    // Once reaped, the pid may go to another process, so it is not kept for the destructor to
    // signal.
    d_->manager = -1;
}

qint64 X11Fixture::windowManagerPid() const {
    return d_->manager;
}

qint64 X11Fixture::startIdleProcess() {
    const auto pid = pid_t(spawnQuiet({"sleep", "300"}));
    // A failed start gives -1, which must stay out of the list: the destructor's kill would take
    // it as every process it may signal.
    if (pid > 0)
        d_->idle.push_back(pid);
    return pid;
}

// Works for our own children, as waitpid reaps the process it finds ended. For another pid it
// gives -1, and the call runs until its deadline.
bool X11Fixture::waitForExit(qint64 pid, int ms) {
    const QDeadlineTimer deadline(ms);
    while (true) {
        if (::waitpid(pid_t(pid), nullptr, WNOHANG) == pid) {
            // Taken off the list so that the destructor does not kill a later process with the
            // same pid.
            std::erase(d_->idle, pid_t(pid));
            return true;
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
}

// Starts the test binary again on this display and reads one screen name per line from its output,
// as printScreens writes them. An empty list means failure or no screens; `failure` may be null
// and tells them apart.
QStringList X11Fixture::screenNames(QString* failure) const {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELMORA_TEST_PRINT_SCREENS"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(d_->name));
    child.setProcessEnvironment(env);
    // Kept separate so that warnings on standard error do not turn into screen names.
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(), {});
    // A whole start of the test binary on the X11 platform: slow in a
    // sanitizer build on a busy machine, so it gets the full deadline.
    const bool ended = child.waitForFinished(kWaitMs);
    if (!ended || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        if (!ended) {
            child.kill();
            child.waitForFinished(kWaitMs);
        }
        if (failure)
            *failure = QStringLiteral("the child %1; its errors: %2")
                           .arg(!ended ? QStringLiteral("did not end in time")
                                : child.exitStatus() != QProcess::NormalExit
                                    ? QStringLiteral("crashed")
                                    : QStringLiteral("ended with %1").arg(child.exitCode()),
                                QString::fromLocal8Bit(child.readAllStandardError()));
        return {};
    }
    // The output ends with a newline, so the empty part after it is skipped: "A\nB\n" gives A and
    // B.
    return QString::fromUtf8(child.readAllStandardOutput())
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

int printScreens() {
    for (const Screens::Screen& screen : Platform::get<Screens>().screens())
        std::printf("%s\n", screen.name.toUtf8().constData());
    // The value screenNames expects as the child's exit code.
    return 0;
}

} // namespace velmora::test
