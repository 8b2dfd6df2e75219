#pragma once

namespace velmora {

/// How the app presents itself to the system: with a Dock icon and menu bar,
/// as an accessory without them, or not at all; and bringing it forward.
class AppActivation {
public:
    enum class Policy {
        /// A Dock icon and a menu bar.
        regular,
        /// No Dock icon; windows still open and come forward.
        accessory,
        /// No Dock icon and no windows of its own choosing.
        prohibited,
    };

    virtual ~AppActivation() = default;

    virtual Policy policy() const = 0;
    virtual void setPolicy(Policy policy) = 0;
    /// Makes this app the active one, ignoring other apps.
    virtual void activate() = 0;
};

} // namespace velmora
