#include "core/base/Clock.h"

namespace velmora {
namespace {
std::shared_ptr<Clock>& slot() {
    static std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    return clock;
}
} // namespace

Clock& Clock::current() {
    return *slot();
}

void Clock::install(std::shared_ptr<Clock> clock) {
    slot() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTimeUtc();
}

QTimeZone SystemClock::timeZone() const {
    return QTimeZone::systemTimeZone();
}

ClockScope::ClockScope(std::shared_ptr<Clock> clock) : previous_(slot()) {
    Clock::install(std::move(clock));
}

ClockScope::~ClockScope() {
    slot() = previous_;
}

} // namespace velmora
