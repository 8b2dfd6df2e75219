#pragma once

#include "platform/IdleTime.h"

#include <memory>

namespace velmora {

class X11Desktop;

/// Idle time from the X server's screen-saver extension on the app's
/// display; unknown without one.
class LocalIdleTime : public IdleTime {
public:
    /// `desktop` may be null.
    explicit LocalIdleTime(std::shared_ptr<X11Desktop> desktop);
    std::optional<double> secondsSinceLastInput() const override;

private:
    std::shared_ptr<X11Desktop> desktop_;
};

} // namespace velmora
