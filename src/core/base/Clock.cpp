/*
 * Serves the shared clock, falling back to system time in UTC.
 */
#include "core/base/Clock.h"

namespace velmora {

Clock& Clock::current() {
    return Shared<Clock>::getOrInstall([] { return std::make_shared<SystemClock>(); });
}

void Clock::install(std::shared_ptr<Clock> clock) {
    // Null becomes a fresh SystemClock here, so no empty pointer is installed.
    Shared<Clock>::install(clock ? std::move(clock) : std::make_shared<SystemClock>());
}

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTimeUtc();
}

QTimeZone SystemClock::timeZone() const {
    return QTimeZone::systemTimeZone();
}

} // namespace velmora
