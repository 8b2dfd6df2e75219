#include "core/base/Dates.h"

#include <QLocale>

#include <cmath>

namespace velmora::Dates {
namespace {
// 2001-01-01 00:00:00 UTC in milliseconds since 1970.
constexpr qint64 kReferenceMs = 978307200000LL;

// Seconds read from files can be any number. Milliseconds are held to about
// 95 million years either side of 1970, well inside what QDateTime keeps, so
// that no sum or difference of two dates overflows; no number (NaN) reads
// as the earliest of them.
constexpr double kMaxMs = 3.0e18;

qint64 wholeMilliseconds(double seconds) {
    const double ms = std::round(seconds * 1000.0);
    if (!(ms >= -kMaxMs))
        return static_cast<qint64>(-kMaxMs);
    if (ms > kMaxMs)
        return static_cast<qint64>(kMaxMs);
    return static_cast<qint64>(ms);
}
} // namespace

double secondsSince2001(const QDateTime& date) {
    return static_cast<double>(date.toMSecsSinceEpoch() - kReferenceMs) / 1000.0;
}

QDateTime fromSecondsSince2001(double seconds) {
    return QDateTime::fromMSecsSinceEpoch(kReferenceMs + wholeMilliseconds(seconds),
                                          QTimeZone::utc());
}

double secondsSince1970(const QDateTime& date) {
    return static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0;
}

QDateTime fromSecondsSince1970(double seconds) {
    return QDateTime::fromMSecsSinceEpoch(wholeMilliseconds(seconds), QTimeZone::utc());
}

qint64 millisecondsSince1970(const QDateTime& date) {
    return date.toMSecsSinceEpoch();
}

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

QString shortTime(const QTime& time, const QLocale& locale) {
    QString format = locale.timeFormat(QLocale::ShortFormat);
    format.remove(QStringLiteral(":ss"));
    return locale.toString(time, format);
}

QString abbreviatedDate(const QDateTime& date, const QTimeZone& zone) {
    return QLocale().toString(date.toTimeZone(zone).date(), QStringLiteral("d MMM yyyy"));
}

QString abbreviatedDateTime(const QDateTime& date, const QTimeZone& zone) {
    return abbreviatedDate(date, zone) + QStringLiteral(", ") +
           shortTime(date.toTimeZone(zone).time());
}

} // namespace velmora::Dates
