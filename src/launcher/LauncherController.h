#pragma once

#include "core/base/Shared.h"

namespace velmora {

class LauncherState;

/// The launcher panel's controller. Minimal stand-in until the launcher
/// window exists: `show()` and `hide()` only record whether the launcher is
/// shown (showing resets the launcher state as the real one does); no panel
/// is drawn, no display layout is chosen and no badges are refreshed.
class LauncherController {
public:
    static LauncherController& shared();

    /// True from `show()` until `hide()`.
    bool isShown() const { return shown_; }
    /// The one launcher state of the process.
    LauncherState& state();

    void show();
    void hide();
    /// Re-reads the hot-corner and pinch settings (stand-in: recorded only).
    void updateTriggers();
    /// Drops the panel so the next `show()` builds it anew (stand-in:
    /// recorded only).
    void rebuild();

private:
    friend class Shared<LauncherController>;
    LauncherController() = default;
    bool shown_ = false;
};

} // namespace velmora
