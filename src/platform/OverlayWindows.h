#pragma once

#include <QtGlobal>

namespace velmora {

/// What the app's floating cards (the voice panel) need of the window
/// system beyond Qt's window flags.
class OverlayWindows {
public:
    virtual ~OverlayWindows() = default;
    /// True when translucent windows are blended with what lies behind
    /// them; without that a card is drawn opaque.
    virtual bool compositing() const = 0;
    /// Puts one of the app's own top-level windows (its native id) on every
    /// virtual desktop.
    virtual void showOnAllDesktops(quint64 window) = 0;
};

} // namespace velmora
