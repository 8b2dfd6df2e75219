#pragma once

#include <optional>

namespace velmora {

/// How long the user has left keyboard and pointer alone.
class IdleTime {
public:
    virtual ~IdleTime() = default;
    /// Seconds since the last input event of any kind from any device; none
    /// where this desktop cannot tell (no X display: offscreen, Wayland).
    virtual std::optional<double> secondsSinceLastInput() const = 0;
};

} // namespace velmora
