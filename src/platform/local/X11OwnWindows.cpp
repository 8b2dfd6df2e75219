#include "platform/local/X11OwnWindows.h"

#include "platform/local/X11Desktop.h"

namespace velmora {

X11OwnWindows::X11OwnWindows(std::shared_ptr<X11Desktop> desktop) : desktop_(std::move(desktop)) {}

void X11OwnWindows::showOnAllDesktops(quintptr window) {
    if (desktop_)
        desktop_->showOnAllDesktops(window);
}

void X11OwnWindows::activate(quintptr window) {
    if (desktop_)
        desktop_->activate(window);
}

} // namespace velmora
