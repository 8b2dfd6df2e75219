/*
 * Passes overlay window requests to the shared X11 display, and without one reports blending and
 * leaves the windows' desktops alone.
 */
#include "platform/local/LocalOverlayWindows.h"

#include "platform/local/X11Desktop.h"

namespace velmora {

LocalOverlayWindows::LocalOverlayWindows(std::shared_ptr<X11Desktop> desktop)
    : desktop_(std::move(desktop)) {}

bool LocalOverlayWindows::compositing() const {
    return !desktop_ || desktop_->hasCompositor();
}

void LocalOverlayWindows::showOnAllDesktops(quint64 window) {
    if (desktop_)
        desktop_->showOnAllDesktops(X11Desktop::Window(window));
}

} // namespace velmora
