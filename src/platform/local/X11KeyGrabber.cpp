#include "platform/local/X11KeyGrabber.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QSocketNotifier>

#include <map>
#include <utility>
#include <vector>

// Xlib's headers define short macro names (None, Bool, KeyPress, ...): they
// come after every Qt header and stay inside this file.
#include <X11/XF86keysym.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace velmora {
namespace {

// The X keysym of each virtual key code the app can record (the layout the
// codes are named after: US ANSI).
KeySym keysymFor(std::uint32_t keyCode) {
    static const std::map<std::uint32_t, KeySym> table{
        {0, XK_a},
        {1, XK_s},
        {2, XK_d},
        {3, XK_f},
        {4, XK_h},
        {5, XK_g},
        {6, XK_z},
        {7, XK_x},
        {8, XK_c},
        {9, XK_v},
        {11, XK_b},
        {12, XK_q},
        {13, XK_w},
        {14, XK_e},
        {15, XK_r},
        {16, XK_y},
        {17, XK_t},
        {18, XK_1},
        {19, XK_2},
        {20, XK_3},
        {21, XK_4},
        {22, XK_6},
        {23, XK_5},
        {24, XK_equal},
        {25, XK_9},
        {26, XK_7},
        {27, XK_minus},
        {28, XK_8},
        {29, XK_0},
        {30, XK_bracketright},
        {31, XK_o},
        {32, XK_u},
        {33, XK_bracketleft},
        {34, XK_i},
        {35, XK_p},
        {36, XK_Return},
        {37, XK_l},
        {38, XK_j},
        {39, XK_apostrophe},
        {40, XK_k},
        {41, XK_semicolon},
        {42, XK_backslash},
        {43, XK_comma},
        {44, XK_slash},
        {45, XK_n},
        {46, XK_m},
        {47, XK_period},
        {48, XK_Tab},
        {49, XK_space},
        {50, XK_grave},
        {51, XK_BackSpace},
        {53, XK_Escape},
        {76, XK_KP_Enter},
        {114, XK_Insert},
        {115, XK_Home},
        {116, XK_Prior},
        {117, XK_Delete},
        {119, XK_End},
        {121, XK_Next},
        {123, XK_Left},
        {124, XK_Right},
        {125, XK_Down},
        {126, XK_Up},
        {122, XK_F1},
        {120, XK_F2},
        {99, XK_F3},
        {118, XK_F4},
        {96, XK_F5},
        {97, XK_F6},
        {98, XK_F7},
        {100, XK_F8},
        {101, XK_F9},
        {109, XK_F10},
        {103, XK_F11},
        {111, XK_F12},
        {105, XK_F13},
        {107, XK_F14},
        {113, XK_F15},
        {106, XK_F16},
        {64, XK_F17},
        {79, XK_F18},
        {80, XK_F19},
        // The dedicated launcher key: Apple keyboards' Launchpad key arrives
        // on Linux as KEY_DASHBOARD, which the standard keymap names
        // XF86LaunchB.
        {131, XF86XK_LaunchB},
    };
    const auto it = table.find(keyCode);
    return it == table.end() ? NoSymbol : it->second;
}

constexpr unsigned int kModifierMask = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;

unsigned int xModifiers(std::uint32_t modifiers) {
    unsigned int mask = 0;
    if (modifiers & 0x100)
        mask |= Mod4Mask; // Command: the Super key
    if (modifiers & 0x200)
        mask |= ShiftMask;
    if (modifiers & 0x800)
        mask |= Mod1Mask; // Option: Alt
    if (modifiers & 0x1000)
        mask |= ControlMask;
    return mask;
}

// Caps Lock and Num Lock must not stop a hot key: each grab is made with
// every combination of the two.
constexpr unsigned int kLockVariants[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

bool grabFailed = false;

int recordGrabError(Display*, XErrorEvent* error) {
    if (error->error_code == BadAccess || error->error_code == BadValue)
        grabFailed = true;
    return 0;
}

} // namespace

struct X11KeyGrabber::Impl {
    struct Grab {
        std::uint32_t number; ///< what the caller grabbed it under
    };

    Display* display = nullptr;
    Window root = 0;
    X11KeyGrabber::Event event;
    std::unique_ptr<QSocketNotifier> notifier;
    std::map<std::pair<KeyCode, unsigned int>, Grab> grabs;   // (X key code, X mask)
    std::map<KeyCode, std::pair<KeyCode, unsigned int>> down; // key down -> its grab

    ~Impl() {
        notifier.reset();
        if (display)
            XCloseDisplay(display);
    }

    void drain() {
        while (XPending(display) > 0) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type != KeyPress && e.type != KeyRelease)
                continue;
            const auto code = static_cast<KeyCode>(e.xkey.keycode);
            if (e.type == KeyRelease) {
                // The modifiers may go up first: a release belongs to the
                // hot key whose key went down, whatever is held now.
                const auto it = down.find(code);
                if (it == down.end())
                    continue;
                const auto grab = grabs.find(it->second);
                down.erase(it);
                // The event may grab, ungrab or replace the event: it runs
                // on a copy, and nothing of this loop is held across it.
                if (const X11KeyGrabber::Event heard = event; heard && grab != grabs.end())
                    heard(grab->second.number, true);
                continue;
            }
            const auto key = std::make_pair(code, e.xkey.state & kModifierMask);
            const auto grab = grabs.find(key);
            if (grab == grabs.end())
                continue;
            // With detectable auto-repeat a held key sends repeated presses
            // and one release; report the first press only.
            if (!down.emplace(code, key).second)
                continue;
            if (const X11KeyGrabber::Event heard = event)
                heard(grab->second.number, false);
        }
    }

    void drainLater() {
        QMetaObject::invokeMethod(
            notifier.get(), [this] { drain(); }, Qt::QueuedConnection);
    }
};

std::unique_ptr<X11KeyGrabber> X11KeyGrabber::open(Event event) {
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    return openDisplay(QByteArray(), std::move(event));
}

std::unique_ptr<X11KeyGrabber> X11KeyGrabber::openDisplay(const QByteArray& name, Event event) {
    // An empty name is $DISPLAY, the display Qt's X11 platform runs on.
    Display* display = XOpenDisplay(name.isEmpty() ? nullptr : name.constData());
    if (!display)
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->display = display;
    impl->root = DefaultRootWindow(display);
    impl->event = std::move(event);
    Bool supported = False;
    XkbSetDetectableAutoRepeat(display, True, &supported);
    impl->notifier =
        std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
    Impl* raw = impl.get();
    QObject::connect(impl->notifier.get(), &QSocketNotifier::activated, impl->notifier.get(),
                     [raw] { raw->drain(); });
    return std::unique_ptr<X11KeyGrabber>(new X11KeyGrabber(std::move(impl)));
}

X11KeyGrabber::X11KeyGrabber(std::unique_ptr<Impl> impl) : d_(std::move(impl)) {}

X11KeyGrabber::~X11KeyGrabber() = default;

bool X11KeyGrabber::grab(std::uint32_t number, std::uint32_t keyCode, std::uint32_t modifiers) {
    const KeySym symbol = keysymFor(keyCode);
    if (symbol == NoSymbol)
        return false;
    const KeyCode code = XKeysymToKeycode(d_->display, symbol);
    if (code == 0)
        return false;
    const unsigned int mask = xModifiers(modifiers);
    const auto key = std::make_pair(code, mask);
    if (d_->grabs.count(key))
        return false;

    grabFailed = false;
    XSync(d_->display, False);
    const auto previous = XSetErrorHandler(recordGrabError);
    for (const unsigned int lock : kLockVariants)
        XGrabKey(d_->display, code, mask | lock, d_->root, False, GrabModeAsync, GrabModeAsync);
    XSync(d_->display, False);
    XSetErrorHandler(previous);
    if (grabFailed) {
        for (const unsigned int lock : kLockVariants)
            XUngrabKey(d_->display, code, mask | lock, d_->root);
        XFlush(d_->display);
        d_->drainLater();
        return false;
    }
    d_->grabs[key] = {number};
    d_->drainLater();
    return true;
}

void X11KeyGrabber::setEvent(Event event) {
    d_->event = std::move(event);
}

void X11KeyGrabber::ungrab(std::uint32_t number) {
    for (auto it = d_->grabs.begin(); it != d_->grabs.end(); ++it) {
        if (it->second.number != number)
            continue;
        for (const unsigned int lock : kLockVariants)
            XUngrabKey(d_->display, it->first.first, it->first.second | lock, d_->root);
        XFlush(d_->display);
        d_->down.erase(it->first.first);
        d_->grabs.erase(it);
        return;
    }
}

} // namespace velmora
