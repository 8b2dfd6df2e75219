#pragma once

#include <functional>

class QWidget;

namespace velmora {

/// Runs the panel's window fades. The app fades with a property animation
/// of the window's opacity; tests install one that finishes on demand.
class PanelAnimations {
public:
    virtual ~PanelAnimations() = default;
    /// Animates `panel`'s opacity to `opacity` over `seconds`, then calls
    /// `done` (on the main thread; not at all when the panel is gone first).
    virtual void fade(QWidget* panel, double opacity, double seconds,
                      std::function<void()> done) = 0;
};

} // namespace velmora
