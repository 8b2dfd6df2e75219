#pragma once

#include "platform/OverlayWindows.h"

#include <memory>

namespace velmora {

class X11Desktop;

/// On X11 through the app's display: a compositing manager is one that owns
/// the _NET_WM_CM_S<n> selection, and every desktop is _NET_WM_DESKTOP
/// 0xFFFFFFFF. Elsewhere (Wayland, offscreen) windows are always blended
/// and desktops are left to the compositor.
class LocalOverlayWindows : public OverlayWindows {
public:
    /// `desktop`: the app's X11 display, or nullptr off X11.
    explicit LocalOverlayWindows(std::shared_ptr<X11Desktop> desktop);
    bool compositing() const override;
    void showOnAllDesktops(quint64 window) override;

private:
    std::shared_ptr<X11Desktop> desktop_;
};

} // namespace velmora
