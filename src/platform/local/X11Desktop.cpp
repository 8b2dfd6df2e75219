#include "platform/local/X11Desktop.h"

#include "platform/local/X11Property.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QSocketNotifier>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <poll.h>
#include <unistd.h>

#include <xcb/xcb.h>

// Xlib's headers define short macro names (None, Bool, Status, ...): they come
// after every Qt header and stay inside this file.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/scrnsaver.h>

namespace velmora {
namespace {

// Errors on our own connections are counted, never fatal: a window may vanish
// between listing it and reading it. Errors of other connections (Qt's, the
// hot-key grabber's own handler swaps) go to the handler found before ours.
// Both tables outlive every connection: the services holding connections are
// destroyed at exit, after function-local statics made later would be.
std::map<Display*, int>& errorCounts() {
    static auto* counts = new std::map<Display*, int>;
    return *counts;
}

XErrorHandler previousHandler = nullptr;

int recordError(Display* display, XErrorEvent* error) {
    auto& counts = errorCounts();
    if (const auto it = counts.find(display); it != counts.end()) {
        ++it->second;
        return 0;
    }
    return previousHandler ? previousHandler(display, error) : 0;
}

// A lost connection (the server went away) must not end the process: the
// display is marked dead and every later call answers "nothing".
std::set<Display*>& deadDisplays() {
    static auto* dead = new std::set<Display*>;
    return *dead;
}

void markDead(Display* display, void*) {
    deadDisplays().insert(display);
}

constexpr long kSourcePager = 2; // EWMH source indication: a pager or taskbar
constexpr int kWaitQuietMs = 100;
constexpr int kWaitTotalMs = 400;

/// The outer frame of a client window whose inside starts at `inside` on
/// the root, of `size` and `border`, with the manager's decorations
/// (_NET_FRAME_EXTENTS: left, right, top, bottom; none when not given).
QRect outerFrame(QPoint inside, QSize size, int border, const unsigned long* extents) {
    const int left = extents ? int(extents[0]) : 0;
    const int right = extents ? int(extents[1]) : 0;
    const int top = extents ? int(extents[2]) : 0;
    const int bottom = extents ? int(extents[3]) : 0;
    return QRect(inside.x() - border - left, inside.y() - border - top,
                 size.width() + 2 * border + left + right,
                 size.height() + 2 * border + top + bottom);
}

/// An xcb reply, freed with its owner; the error, where one came, is freed
/// at once (the reply is then null).
template <typename Reply>
std::unique_ptr<Reply, decltype(&std::free)> owned(Reply* reply, xcb_generic_error_t* error) {
    std::free(error);
    return {reply, &std::free};
}

} // namespace

struct X11Desktop::Impl {
    Display* display = nullptr;
    ::Window root = 0;
    std::unique_ptr<QSocketNotifier> notifier;
    std::map<int, std::function<void()>> observers;
    int nextToken = 1;
    bool notifyPending = false;
    // The owning process of each window read so far: a window keeps its
    // process for life, so it is read once. Only managed windows stay (see
    // `clients()`), and an unknown owner is asked again next time.
    std::map<unsigned long, qint64> pids;
    QString hostName;
    // The display's name, and a connection of our own to it on which many
    // questions are sent before the first answer is read (`frames`): made
    // when first needed, none where it could not be.
    QByteArray name;
    xcb_connection_t* queries = nullptr;
    bool queriesTried = false;
    // Set while the object lives; queued calls check it before touching us.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    Atom clientList = 0, clientListStacking = 0, wmPid = 0, wmName = 0, utf8 = 0, frameExtents = 0,
         supportingCheck = 0, activeWindow = 0, closeWindow = 0, moveResize = 0, wmState = 0,
         changeState = 0, windowType = 0, typeDock = 0, typeDesktop = 0;

    ~Impl() {
        *alive = false;
        notifier.reset();
        if (queries)
            xcb_disconnect(queries);
        if (display) {
            errorCounts().erase(display);
            const bool dead = deadDisplays().erase(display) > 0;
            if (!dead)
                XCloseDisplay(display);
            // A dead connection is left unclosed: closing it would call the
            // I/O error path again. Its memory is the price of surviving.
        }
    }

    bool usable() const { return display && !deadDisplays().count(display); }

    /// The connection for questions sent together; null where none could
    /// be had, or it broke.
    xcb_connection_t* queryConnection() {
        if (!queriesTried) {
            queriesTried = true;
            queries = xcb_connect(name.constData(), nullptr);
        }
        return queries && !xcb_connection_has_error(queries) ? queries : nullptr;
    }

    /// The 32-bit items of a property (longs in Xlib's client form), or none.
    std::optional<std::vector<unsigned long>> cardinals(::Window w, Atom property,
                                                        Atom type) const {
        if (!usable())
            return std::nullopt;
        return X11Property::items(display, w, property, type);
    }

    /// The bytes of an 8-bit property and its type, or none.
    std::optional<std::pair<QByteArray, Atom>> bytes(::Window w, Atom property) const {
        if (!usable())
            return std::nullopt;
        return X11Property::bytes(display, w, property);
    }

    void send(::Window w, Atom type, long l0, long l1 = 0, long l2 = 0, long l3 = 0, long l4 = 0) {
        if (!usable())
            return;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = w;
        event.xclient.message_type = type;
        event.xclient.format = 32;
        event.xclient.data.l[0] = l0;
        event.xclient.data.l[1] = l1;
        event.xclient.data.l[2] = l2;
        event.xclient.data.l[3] = l3;
        event.xclient.data.l[4] = l4;
        XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XFlush(display);
        drainLater();
    }

    /// Reads the events that arrived, telling observers (later) of client
    /// list and window-manager changes.
    void drain() {
        if (!usable()) {
            if (notifier)
                notifier->setEnabled(false);
            return;
        }
        while (XPending(display) > 0) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type == PropertyNotify && e.xproperty.window == root &&
                (e.xproperty.atom == clientList || e.xproperty.atom == supportingCheck))
                notifySoon();
        }
    }

    /// Requests that wait for a reply may read events into Xlib's queue, where
    /// the socket notifier no longer sees them: such events are read on the
    /// next turn of the event loop.
    void drainLater() {
        if (!usable() || !notifier || XEventsQueued(display, QueuedAlready) == 0)
            return;
        QMetaObject::invokeMethod(
            notifier.get(), [this] { drain(); }, Qt::QueuedConnection);
    }

    void notifySoon() {
        if (notifyPending || !QCoreApplication::instance())
            return;
        notifyPending = true;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, alive = alive] {
                if (!*alive)
                    return;
                notifyPending = false;
                const auto copy = observers;
                for (const auto& [token, changed] : copy)
                    if (observers.count(token))
                        changed();
            },
            Qt::QueuedConnection);
    }

    /// Waits until `done` holds, reading events as they come: gives up when
    /// the server has been quiet for a moment or the total time ran out.
    bool waitUntil(const std::function<bool()>& done) {
        QElapsedTimer clock;
        clock.start();
        XSync(display, False);
        while (usable()) {
            if (done())
                return true;
            const qint64 left = kWaitTotalMs - clock.elapsed();
            if (left <= 0)
                break;
            if (XPending(display) == 0) {
                pollfd fd{ConnectionNumber(display), POLLIN, 0};
                if (::poll(&fd, 1, int(std::min<qint64>(left, kWaitQuietMs))) <= 0)
                    break;
            }
            while (usable() && XPending(display) > 0) {
                XEvent e;
                XNextEvent(display, &e);
                if (e.type == PropertyNotify && e.xproperty.window == root &&
                    (e.xproperty.atom == clientList || e.xproperty.atom == supportingCheck))
                    notifySoon();
            }
        }
        return usable() && done();
    }
};

std::shared_ptr<X11Desktop> X11Desktop::openAppDisplay() {
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    return open(qgetenv("DISPLAY"));
}

std::shared_ptr<X11Desktop> X11Desktop::open(const QByteArray& displayName) {
    if (displayName.isEmpty())
        return nullptr;
    Display* display = XOpenDisplay(displayName.constData());
    if (!display)
        return nullptr;
    const XErrorHandler before = XSetErrorHandler(recordError);
    if (before != recordError)
        previousHandler = before;
    errorCounts()[display] = 0;
    XSetIOErrorExitHandler(display, markDead, nullptr);

    auto impl = std::make_unique<Impl>();
    impl->display = display;
    impl->name = displayName;
    impl->root = DefaultRootWindow(display);
    const auto atom = [display](const char* name) { return XInternAtom(display, name, False); };
    impl->clientList = atom("_NET_CLIENT_LIST");
    impl->clientListStacking = atom("_NET_CLIENT_LIST_STACKING");
    impl->wmPid = atom("_NET_WM_PID");
    impl->wmName = atom("_NET_WM_NAME");
    impl->utf8 = atom("UTF8_STRING");
    impl->frameExtents = atom("_NET_FRAME_EXTENTS");
    impl->supportingCheck = atom("_NET_SUPPORTING_WM_CHECK");
    impl->activeWindow = atom("_NET_ACTIVE_WINDOW");
    impl->closeWindow = atom("_NET_CLOSE_WINDOW");
    impl->moveResize = atom("_NET_MOVERESIZE_WINDOW");
    impl->wmState = atom("WM_STATE");
    impl->changeState = atom("WM_CHANGE_STATE");
    impl->windowType = atom("_NET_WM_WINDOW_TYPE");
    impl->typeDock = atom("_NET_WM_WINDOW_TYPE_DOCK");
    impl->typeDesktop = atom("_NET_WM_WINDOW_TYPE_DESKTOP");
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0)
        impl->hostName = QString::fromLocal8Bit(host);

    XSelectInput(display, impl->root, PropertyChangeMask);
    XFlush(display);
    if (QCoreApplication::instance()) {
        impl->notifier =
            std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
        Impl* raw = impl.get();
        QObject::connect(impl->notifier.get(), &QSocketNotifier::activated, impl->notifier.get(),
                         [raw] { raw->drain(); });
    }
    return std::shared_ptr<X11Desktop>(new X11Desktop(std::move(impl)));
}

X11Desktop::X11Desktop(std::unique_ptr<Impl> impl) : d_(std::move(impl)) {}

X11Desktop::~X11Desktop() = default;

bool X11Desktop::hasWindowManager() const {
    const auto check = d_->cardinals(d_->root, d_->supportingCheck, XA_WINDOW);
    if (!check || check->empty() || (*check)[0] == 0)
        return false;
    // A manager that died leaves the root's property behind; its check
    // window, gone with it, no longer names itself.
    const ::Window w = (*check)[0];
    const auto self = d_->cardinals(w, d_->supportingCheck, XA_WINDOW);
    d_->drainLater();
    return self && !self->empty() && (*self)[0] == w;
}

bool X11Desktop::hasCompositor() const {
    if (!d_->usable())
        return false;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(d_->display));
    const Atom selection = XInternAtom(d_->display, name.constData(), False);
    return XGetSelectionOwner(d_->display, selection) != 0;
}

std::optional<QByteArray> X11Desktop::xsettings() const {
    if (!d_->usable())
        return std::nullopt;
    const QByteArray name = "_XSETTINGS_S" + QByteArray::number(DefaultScreen(d_->display));
    const ::Window owner =
        XGetSelectionOwner(d_->display, XInternAtom(d_->display, name.constData(), False));
    if (owner == 0)
        return std::nullopt;
    const auto value = d_->bytes(owner, XInternAtom(d_->display, "_XSETTINGS_SETTINGS", False));
    d_->drainLater();
    if (!value)
        return std::nullopt;
    return value->first;
}

QList<X11Desktop::Window> X11Desktop::clients() const {
    QList<Window> out;
    if (const auto list = d_->cardinals(d_->root, d_->clientList, XA_WINDOW))
        for (const unsigned long w : *list)
            out.append(w);
    d_->drainLater();
    // Windows that left the list are forgotten.
    const std::set<unsigned long> listed(out.cbegin(), out.cend());
    std::erase_if(d_->pids, [&listed](const auto& entry) { return !listed.count(entry.first); });
    return out;
}

QList<X11Desktop::Window> X11Desktop::stacking() const {
    const auto list = d_->cardinals(d_->root, d_->clientListStacking, XA_WINDOW);
    if (!list)
        return clients();
    QList<Window> out;
    for (const unsigned long w : *list)
        out.append(w);
    d_->drainLater();
    return out;
}

qint64 X11Desktop::pid(Window window) const {
    if (const auto known = d_->pids.find(window); known != d_->pids.end())
        return known->second;
    const qint64 owner = readPid(window);
    if (owner > 0)
        d_->pids[window] = owner;
    return owner;
}

qint64 X11Desktop::readPid(Window window) const {
    const auto value = d_->cardinals(window, d_->wmPid, XA_CARDINAL);
    if (!value || value->empty())
        return 0;
    // A process id means something only on the machine that runs the client.
    const auto machine = d_->bytes(window, XA_WM_CLIENT_MACHINE);
    d_->drainLater();
    if (machine && !machine->first.isEmpty() &&
        QString::fromLatin1(machine->first).compare(d_->hostName, Qt::CaseInsensitive) != 0)
        return 0;
    return qint64((*value)[0] & 0xffffffffUL);
}

std::optional<X11Desktop::Class> X11Desktop::wmClass(Window window) const {
    const auto value = d_->bytes(window, XA_WM_CLASS);
    d_->drainLater();
    if (!value)
        return std::nullopt;
    const QList<QByteArray> parts = value->first.split('\0');
    Class out;
    out.instance = parts.size() > 0 ? QString::fromLocal8Bit(parts[0]) : QString();
    out.name = parts.size() > 1 ? QString::fromLocal8Bit(parts[1]) : QString();
    return out;
}

std::optional<QString> X11Desktop::title(Window window) const {
    if (const auto name = d_->bytes(window, d_->wmName); name && name->second == d_->utf8) {
        d_->drainLater();
        return QString::fromUtf8(name->first);
    }
    const auto legacy = d_->bytes(window, XA_WM_NAME);
    if (!legacy) {
        d_->drainLater();
        return std::nullopt;
    }
    if (legacy->second == XA_STRING) {
        d_->drainLater();
        return QString::fromLatin1(legacy->first);
    }
    if (legacy->second == d_->utf8) {
        d_->drainLater();
        return QString::fromUtf8(legacy->first);
    }
    // Compound text: let Xlib turn it into UTF-8.
    XTextProperty property{};
    property.value = reinterpret_cast<unsigned char*>(const_cast<char*>(legacy->first.constData()));
    property.encoding = legacy->second;
    property.format = 8;
    property.nitems = static_cast<unsigned long>(legacy->first.size());
    char** list = nullptr;
    int count = 0;
    std::optional<QString> out;
    if (Xutf8TextPropertyToTextList(d_->display, &property, &list, &count) >= Success && list) {
        QString text;
        for (int i = 0; i < count; ++i)
            text += QString::fromUtf8(list[i]);
        out = text;
        XFreeStringList(list);
    }
    d_->drainLater();
    return out;
}

bool X11Desktop::isIconified(Window window) const {
    constexpr unsigned long kIconicState = 3;
    const auto state = d_->cardinals(window, d_->wmState, d_->wmState);
    d_->drainLater();
    return state && !state->empty() && (*state)[0] == kIconicState;
}

bool X11Desktop::isAppWindow(Window window) const {
    const auto types = d_->cardinals(window, d_->windowType, XA_ATOM);
    d_->drainLater();
    if (!types)
        return true;
    for (const unsigned long type : *types)
        if (type == d_->typeDock || type == d_->typeDesktop)
            return false;
    return true;
}

std::optional<QRect> X11Desktop::frame(Window window) const {
    if (!d_->usable() || window == 0)
        return std::nullopt;
    ::Window rootReturn = 0, child = 0;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(d_->display, window, &rootReturn, &x, &y, &width, &height, &border, &depth))
        return std::nullopt;
    int rootX = 0, rootY = 0;
    if (!XTranslateCoordinates(d_->display, window, d_->root, 0, 0, &rootX, &rootY, &child))
        return std::nullopt;
    const auto extents = d_->cardinals(window, d_->frameExtents, XA_CARDINAL);
    d_->drainLater();
    return outerFrame(QPoint(rootX, rootY), QSize(int(width), int(height)), int(border),
                      extents && extents->size() >= 4 ? extents->data() : nullptr);
}

QList<std::optional<QRect>> X11Desktop::frames(const QList<Window>& windows) const {
    const auto oneByOne = [&] {
        QList<std::optional<QRect>> out;
        for (const Window window : windows)
            out.append(frame(window));
        return out;
    };
    xcb_connection_t* c = d_->usable() ? d_->queryConnection() : nullptr;
    if (!c)
        return oneByOne();
    // Every question first, then the answers in order: the same three as
    // `frame` asks, for each window. A window gone meanwhile answers with
    // an error, and has no frame.
    struct Asked {
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t position;
        xcb_get_property_cookie_t extents;
    };
    std::vector<Asked> asked;
    asked.reserve(size_t(windows.size()));
    for (const Window window : windows) {
        const auto w = xcb_window_t(window);
        asked.push_back(
            {xcb_get_geometry(c, w), xcb_translate_coordinates(c, w, xcb_window_t(d_->root), 0, 0),
             xcb_get_property(c, 0, w, xcb_atom_t(d_->frameExtents), XCB_ATOM_CARDINAL, 0, 4)});
    }
    QList<std::optional<QRect>> out;
    out.reserve(windows.size());
    for (qsizetype i = 0; i < windows.size(); ++i) {
        const Asked& a = asked[size_t(i)];
        xcb_generic_error_t* error = nullptr;
        const auto geometry = owned(xcb_get_geometry_reply(c, a.geometry, &error), error);
        error = nullptr;
        const auto position = owned(xcb_translate_coordinates_reply(c, a.position, &error), error);
        error = nullptr;
        const auto extents = owned(xcb_get_property_reply(c, a.extents, &error), error);
        if (windows[i] == 0 || !geometry || !position) {
            out.append(std::nullopt);
            continue;
        }
        unsigned long sides[4] = {};
        const bool decorated = extents && extents->type == XCB_ATOM_CARDINAL &&
                               extents->format == 32 &&
                               xcb_get_property_value_length(extents.get()) >= 4 * 4;
        if (decorated) {
            const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(extents.get()));
            std::copy(v, v + 4, sides);
        }
        out.append(outerFrame(QPoint(position->dst_x, position->dst_y),
                              QSize(geometry->width, geometry->height), geometry->border_width,
                              decorated ? sides : nullptr));
    }
    // A connection that broke meanwhile answered nothing: asked again the
    // slow way, which knows a display that is gone.
    return xcb_connection_has_error(c) ? oneByOne() : out;
}

bool X11Desktop::setFrame(Window window, const QRect& target) {
    const auto now = frame(window);
    if (!now)
        return false;
    if (*now == target)
        return true;
    // The request names the client's size: the frame minus the decorations
    // (and the client's border), which the current frame shows.
    ::Window rootReturn = 0;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(d_->display, window, &rootReturn, &x, &y, &width, &height, &border, &depth))
        return false;
    const int extraWidth = now->width() - int(width);
    const int extraHeight = now->height() - int(height);
    const int clientWidth = target.width() - extraWidth;
    const int clientHeight = target.height() - extraHeight;
    if (clientWidth <= 0 || clientHeight <= 0)
        return false;

    // Watch the window's configure events while waiting for the manager.
    XSelectInput(d_->display, window, StructureNotifyMask | PropertyChangeMask);
    // North-west gravity: x and y place the outer frame's top-left corner.
    constexpr long kNorthWest = 1;
    constexpr long kAllFields = (1 << 8) | (1 << 9) | (1 << 10) | (1 << 11);
    d_->send(window, d_->moveResize, kNorthWest | kAllFields | (kSourcePager << 12), target.x(),
             target.y(), clientWidth, clientHeight);
    const bool placed = d_->waitUntil([&] { return frame(window) == target; });
    if (d_->usable()) {
        XSelectInput(d_->display, window, NoEventMask);
        XFlush(d_->display);
    }
    d_->drainLater();
    return placed;
}

void X11Desktop::activate(Window window) {
    d_->send(window, d_->activeWindow, kSourcePager, CurrentTime, 0);
}

void X11Desktop::iconify(Window window) {
    d_->send(window, d_->changeState, IconicState);
}

void X11Desktop::close(Window window) {
    d_->send(window, d_->closeWindow, CurrentTime, kSourcePager);
}

void X11Desktop::showOnAllDesktops(Window window) {
    if (!d_->usable())
        return;
    const Atom desktop = XInternAtom(d_->display, "_NET_WM_DESKTOP", False);
    const long all = 0xFFFFFFFFL;
    XChangeProperty(d_->display, window, desktop, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&all), 1);
    d_->send(window, desktop, all, kSourcePager);
}

int X11Desktop::observe(std::function<void()> changed) {
    const int token = d_->nextToken++;
    d_->observers.emplace(token, std::move(changed));
    return token;
}

void X11Desktop::removeObserver(int token) {
    d_->observers.erase(token);
}

std::optional<quint64> X11Desktop::idleMilliseconds() const {
    if (!d_->usable())
        return std::nullopt;
    int eventBase = 0, errorBase = 0;
    if (!XScreenSaverQueryExtension(d_->display, &eventBase, &errorBase))
        return std::nullopt;
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (!info)
        return std::nullopt;
    std::optional<quint64> idle;
    if (XScreenSaverQueryInfo(d_->display, d_->root, info))
        idle = quint64(info->idle);
    XFree(info);
    return idle;
}

int X11Desktop::errorCount() const {
    const auto it = errorCounts().find(d_->display);
    return it == errorCounts().end() ? 0 : it->second;
}

} // namespace velmora
