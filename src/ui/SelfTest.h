#pragma once

namespace velmora {

/// Process-wide flags of the self test and the screenshot mode.
struct SelfTest {
    /// True while the self test or the screenshot mode runs.
    static inline bool active = false;
    /// True for the self test without UI and the screenshot mode: no window
    /// opens and each toast is printed as a line instead.
    static inline bool headless = false;
};

} // namespace velmora
