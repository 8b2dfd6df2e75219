#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>
#include <QTimeZone>

namespace velmora::Dates {

/// Seconds since 2001-01-01 00:00:00 UTC, the date form of the shared JSON
/// encoder and of most store files.
double secondsSince2001(const QDateTime& date);
QDateTime fromSecondsSince2001(double seconds);

/// Seconds since 1970-01-01 00:00:00 UTC.
double secondsSince1970(const QDateTime& date);
QDateTime fromSecondsSince1970(double seconds);

/// Whole milliseconds since 1970 (rounded down), used in file names.
qint64 millisecondsSince1970(const QDateTime& date);

/// Weekday numbered Sunday = 1 ... Saturday = 7 (Qt numbers Monday = 1).
int weekday(const QDate& date);

/// The calendar date of `date` in `zone`.
QDate day(const QDateTime& date, const QTimeZone& zone);

/// Minutes since local midnight of `date` in `zone` (0...1439).
int minuteOfDay(const QDateTime& date, const QTimeZone& zone);

/// Local midnight of `day` in `zone`, as a UTC date-time. On a day whose
/// midnight is skipped by a clock change, the first valid local time.
QDateTime startOfDay(const QDate& day, const QTimeZone& zone);

/// The time of day in the locale's short style, never with seconds: Qt's
/// short style of the C locale ("HH:mm:ss") shows them, "9:05 AM" and "09:05"
/// do not.
QString shortTime(const QTime& time, const QLocale& locale = QLocale());

/// `day` as an abbreviated date of `locale`, in its own order and
/// punctuation: "Mar 3, 2025" (en_US), "3 Mar 2025" (en_GB), "3. März 2025"
/// (de). The default locale follows the language of the texts
/// (`Translations::installForUser`).
QString abbreviatedDay(const QDate& day, const QLocale& locale = QLocale());

/// `day` with its weekday and without the year, the month abbreviated:
/// "Monday, Dec 14" (en_US), "Monday, 14 Dec" (en_GB), "Montag, 14. Dez." (de).
QString weekdayAndDay(const QDate& day, const QLocale& locale = QLocale());

/// `date` in `zone` as an abbreviated date of the default locale
/// (`abbreviatedDay`).
QString abbreviatedDate(const QDateTime& date, const QTimeZone& zone);

/// `date` in `zone` as an abbreviated date and a short time of the default
/// locale ("3 Mar 2025, 9:05 AM"): the names of snapshots of the desk.
QString abbreviatedDateTime(const QDateTime& date, const QTimeZone& zone);

} // namespace velmora::Dates
