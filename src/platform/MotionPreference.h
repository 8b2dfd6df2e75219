#pragma once

#include <functional>

namespace velmora {

/// The desktop's accessibility setting to reduce motion. With it on, the
/// launcher's windows fade quicker, its content only fades (no scaling, no
/// ripple) and pages change without a live drag.
class MotionPreference {
public:
    virtual ~MotionPreference() = default;
    /// Whether the user asked the desktop to reduce motion; false where the
    /// desktop offers no such setting.
    virtual bool reduceMotion() const = 0;

    /// Calls `changed` on the main thread after the setting changed. Gives a
    /// token for `removeMotionObserver`.
    virtual int observeMotion(std::function<void()> changed) = 0;
    virtual void removeMotionObserver(int token) = 0;
};

/// The installed service's answer; false when none is installed.
bool desktopReducesMotion();

} // namespace velmora
