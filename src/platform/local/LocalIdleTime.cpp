/*
 * Converts the X11 desktop's idle time from milliseconds to seconds, so 1500 becomes 1.5, and
 * gives nothing without a desktop or a reading.
 */
#include "platform/local/LocalIdleTime.h"

#include "platform/local/X11Desktop.h"

namespace velmora {

LocalIdleTime::LocalIdleTime(std::shared_ptr<X11Desktop> desktop) : desktop_(std::move(desktop)) {}

std::optional<double> LocalIdleTime::secondsSinceLastInput() const {
    if (!desktop_)
        return std::nullopt;
    const auto ms = desktop_->idleMilliseconds();
    if (!ms)
        return std::nullopt;
    return double(*ms) / 1000.0;
}

} // namespace velmora
