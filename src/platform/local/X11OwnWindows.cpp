#include "platform/local/X11OwnWindows.h"

#include "platform/local/X11Desktop.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xproto.h>

namespace velmora {

/// Qt's X11 platform hands every event of its connection to native event
/// filters before it handles the event itself.
class X11OwnWindows::FocusFilter : public QAbstractNativeEventFilter {
public:
    std::map<quintptr, std::function<void()>> watchers;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_FOCUS_IN)
            return false;
        const auto* focus = static_cast<const xcb_focus_in_event_t*>(message);
        // A keyboard grab (the hot key's own) lends the focus away and back;
        // the window did not lose it. Pointer focus is not the window's own.
        if (focus->mode == XCB_NOTIFY_MODE_GRAB || focus->mode == XCB_NOTIFY_MODE_UNGRAB ||
            focus->detail == XCB_NOTIFY_DETAIL_POINTER)
            return false;
        const auto it = watchers.find(focus->event);
        if (it != watchers.end() && it->second) {
            const std::function<void()> call = it->second; // the call may change the table
            call();
        }
        return false;
    }
};

X11OwnWindows::X11OwnWindows(std::shared_ptr<X11Desktop> desktop) : desktop_(std::move(desktop)) {}

void X11OwnWindows::showOnAllDesktops(quintptr window) {
    if (desktop_)
        desktop_->showOnAllDesktops(window);
}

void X11OwnWindows::activate(quintptr window) {
    if (desktop_)
        desktop_->activate(window);
}

void X11OwnWindows::watchFocus(quintptr window, std::function<void()> focused) {
    if (!focused) {
        if (filter_)
            filter_->watchers.erase(window);
        return;
    }
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    if (!filter_) {
        filter_ = std::make_unique<FocusFilter>();
        QCoreApplication::instance()->installNativeEventFilter(filter_.get());
    }
    filter_->watchers[window] = std::move(focused);
}

X11OwnWindows::~X11OwnWindows() {
    if (filter_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(filter_.get());
}

} // namespace velmora
