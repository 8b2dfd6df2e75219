/*
 * Converts date-times to and from counts since 2001 or 1970, and reads the weekday, day and minute
 * of a moment; the date-times it returns are in UTC.
 */
#include "core/Dates.h"

#include <cmath>

namespace velmora::Dates {
namespace {
// 2001-01-01 00:00:00 UTC in milliseconds since 1970.
constexpr qint64 kReferenceMs = 978307200000LL;
} // namespace

double secondsSince2001(const QDateTime& date) {
    return static_cast<double>(date.toMSecsSinceEpoch() - kReferenceMs) / 1000.0;
}

QDateTime fromSecondsSince2001(double seconds) {
    // Rounds to the nearest millisecond, as a fraction held in a double may fall just below the
    // intended value and a plain cast would lose one.
    return QDateTime::fromMSecsSinceEpoch(
        kReferenceMs + static_cast<qint64>(std::llround(seconds * 1000.0)), QTimeZone::utc());
}

double secondsSince1970(const QDateTime& date) {
    return static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0;
}

QDateTime fromSecondsSince1970(double seconds) {
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(seconds * 1000.0)),
                                          QTimeZone::utc());
}

qint64 millisecondsSince1970(const QDateTime& date) {
    return date.toMSecsSinceEpoch();
}

// Qt counts Monday 1 to Sunday 7; this gives Sunday 1 (7 % 7 + 1) to Saturday 7.
int weekday(const QDate& date) {
    return date.dayOfWeek() % 7 + 1;
}

QDate day(const QDateTime& date, const QTimeZone& zone) {
    return date.toTimeZone(zone).date();
}

int minuteOfDay(const QDateTime& date, const QTimeZone& zone) {
    const QTime t = date.toTimeZone(zone).time();
    return t.hour() * 60 + t.minute();
}

QDateTime startOfDay(const QDate& day, const QTimeZone& zone) {
    return day.startOfDay(zone).toUTC();
}

} // namespace velmora::Dates
