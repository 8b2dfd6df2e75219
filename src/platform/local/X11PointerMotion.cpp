/*
 * Reports pointer movement on an X11 screen over a connection of its own. Raw XInput2 motion
 * serves only as the signal that the pointer moved; the position comes from asking the server. The
 * socket notifier wakes drain, which empties Xlib's queue and either calls report at once or
 * leaves it to the throttle timer, so bursts are spaced by kQueryIntervalMs. Once motion is
 * selected, a call that waits for a reply must be followed by drainQueued, or motion read along
 * with the reply would sit unnoticed.
 */
#include "platform/local/X11PointerMotion.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QTimer>

// Xlib's headers define short macro names (None, Bool, ...): they come after
// every Qt header and stay inside this file.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace velmora {

struct X11PointerMotion::Impl {
    Display* display = nullptr;
    Window root = 0;
    int opcode = 0;
    bool listening = false;
    // As of the last report, not live.
    bool buttonHeld = false;
    X11PointerMotion::Moved moved;
    std::unique_ptr<QSocketNotifier> notifier;
    /// Motion heard within the interval of the last position query is
    /// reported when this single-shot timer ends the interval.
    std::unique_ptr<QTimer> throttle;
    QElapsedTimer sinceQuery;

    // The timer and the notifier go first: their handlers use the display, and the notifier
    // watches its socket.
    ~Impl() {
        throttle.reset();
        notifier.reset();
        if (display)
            XCloseDisplay(display);
    }

    // Turning off sends a mask of length 0, which clears the selection.
    void select(bool on) {
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        if (on)
            XISetMask(bits, XI_RawMotion);
        XIEventMask mask;
        mask.deviceid = XIAllMasterDevices;
        mask.mask_len = on ? int(sizeof(bits)) : 0;
        mask.mask = bits;
        XISelectEvents(display, root, &mask, 1);
        // A round trip: motion after this returns is heard.
        XSync(display, False);
        listening = on;
        drainQueued();
    }

    // Where the pointer is on another screen, gives (0, 0) and leaves `mask` untouched.
    QPoint query(unsigned int* mask = nullptr) const {
        Window rootReturn = 0;
        Window child = 0;
        int rootX = 0;
        int rootY = 0;
        int winX = 0;
        int winY = 0;
        unsigned int buttons = 0;
        if (!XQueryPointer(display, root, &rootReturn, &child, &rootX, &rootY, &winX, &winY,
                           &buttons))
            return {};
        if (mask)
            *mask = buttons;
        return {rootX, rootY};
    }

    void drain() {
        bool movedNow = false;
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            XGenericEventCookie* cookie = &event.xcookie;
            if (cookie->type != GenericEvent || cookie->extension != opcode)
                continue;
            if (XGetEventData(display, cookie)) {
                movedNow = movedNow || cookie->evtype == XI_RawMotion;
                XFreeEventData(display, cookie);
            }
        }
        // A running timer will report this motion too, and motion still queued after listening
        // ended is dropped.
        if (!movedNow || !listening || throttle->isActive())
            return;
        // The first motion ever is reported at once. Later, with 5 ms gone since the last query,
        // the timer runs for kQueryIntervalMs - 5.
        const qint64 since = sinceQuery.isValid() ? sinceQuery.elapsed() : kQueryIntervalMs;
        if (since < kQueryIntervalMs) {
            throttle->start(int(kQueryIntervalMs - since));
            return;
        }
        report();
    }

    // A burst of motion gives one report with the latest position.
    void report() {
        if (!listening)
            return;
        unsigned int mask = 0;
        const QPoint position = query(&mask);
        sinceQuery.start();
        // Buttons 4 and up, which X uses for the wheel, do not count as held.
        buttonHeld = (mask & (Button1Mask | Button2Mask | Button3Mask)) != 0;
        drainQueued();
        if (moved)
            moved(position);
    }

    // A reply read from the socket may bring events with it into Xlib's
    // queue, where the socket notifier cannot see them.
    void drainQueued() {
        // QueuedAlready looks without reading the socket. With the notifier as context, a pending
        // call dies with it.
        if (XEventsQueued(display, QueuedAlready) > 0)
            QMetaObject::invokeMethod(
                notifier.get(), [this] { drain(); }, Qt::QueuedConnection);
    }
};

std::unique_ptr<X11PointerMotion> X11PointerMotion::open(const QByteArray& displayName,
                                                         Moved moved) {
    Display* display = XOpenDisplay(displayName.isEmpty() ? nullptr : displayName.constData());
    if (!display)
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->display = display;
    int event = 0;
    int error = 0;
    int major = 2;
    int minor = 0;
    // XInput2 needs the version announced before its other requests. On failure Impl's destructor
    // closes the display.
    if (!XQueryExtension(display, "XInputExtension", &impl->opcode, &event, &error) ||
        XIQueryVersion(display, &major, &minor) != Success)
        return nullptr;
    impl->root = DefaultRootWindow(display);
    impl->moved = std::move(moved);
    impl->notifier =
        std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
    impl->throttle = std::make_unique<QTimer>();
    impl->throttle->setSingleShot(true);
    impl->throttle->setTimerType(Qt::PreciseTimer);
    // Stays valid when the unique_ptr moves into d_, and Impl owns both senders.
    Impl* raw = impl.get();
    QObject::connect(impl->notifier.get(), &QSocketNotifier::activated, impl->notifier.get(),
                     [raw] { raw->drain(); });
    QObject::connect(impl->throttle.get(), &QTimer::timeout, impl->throttle.get(),
                     [raw] { raw->report(); });
    return std::unique_ptr<X11PointerMotion>(new X11PointerMotion(std::move(impl)));
}

X11PointerMotion::X11PointerMotion(std::unique_ptr<Impl> impl) : d_(std::move(impl)) {}

X11PointerMotion::~X11PointerMotion() = default;

void X11PointerMotion::setListening(bool on) {
    if (on != d_->listening)
        d_->select(on);
    // Otherwise a quick off and on would still report motion from before the stop.
    if (!on)
        d_->throttle->stop();
}

bool X11PointerMotion::buttonHeld() const {
    return d_->buttonHeld;
}

bool X11PointerMotion::listening() const {
    return d_->listening;
}

// Waits for the server on each call, whether listening or not, and leaves buttonHeld and the
// throttle interval as they were.
QPoint X11PointerMotion::position() const {
    const QPoint position = d_->query();
    d_->drainQueued();
    return position;
}

} // namespace velmora
