#pragma once

#include "core/base/Shared.h"

#include <QDateTime>
#include <QTimeZone>

#include <memory>

namespace velmora {

/// The source of the current time and time zone. Everything that reads "now"
/// or builds a calendar asks `Clock::current()`, so tests can install a
/// `ManualClock` and never sleep.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    virtual QTimeZone timeZone() const = 0;

    /// The installed clock; the system clock until another is installed.
    static Clock& current();
    /// Installs `clock` (nullptr restores the system clock).
    static void install(std::shared_ptr<Clock> clock);
};

class SystemClock : public Clock {
public:
    QDateTime now() const override;
    QTimeZone timeZone() const override;
};

/// A clock that stands still until moved.
class ManualClock : public Clock {
public:
    explicit ManualClock(QDateTime now = QDateTime::fromSecsSinceEpoch(1767225600,
                                                                       QTimeZone::utc()),
                         QTimeZone zone = QTimeZone::utc())
        : now_(std::move(now)), zone_(std::move(zone)) {}
    QDateTime now() const override { return now_; }
    QTimeZone timeZone() const override { return zone_; }
    void set(const QDateTime& now) { now_ = now; }
    void advance(double seconds) { now_ = now_.addMSecs(static_cast<qint64>(seconds * 1000.0)); }
    void setTimeZone(const QTimeZone& zone) { zone_ = zone; }

private:
    QDateTime now_;
    QTimeZone zone_;
};

/// Installs a clock for the lifetime of the scope and restores the previous
/// one (an empty clock reads as the system clock).
using ClockScope = Shared<Clock>::Scope;

} // namespace velmora
