#include "core/base/Dates.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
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

namespace {

/// Whether `c` is one of the letters of Qt's date format patterns.
bool isPatternLetter(QChar c) {
    return c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y');
}

/// The locale's long date format with the month abbreviated and the weekday
/// or the year left out with the separators that went with them: from the
/// locale's own pattern, so that the order and punctuation stay its own
/// ("dddd, d. MMMM yyyy" gives "dddd, d. MMM" and "d. MMM yyyy").
QString dateFormat(const QLocale& locale, bool weekday, bool year) {
    const QString pattern = locale.dateFormat(QLocale::LongFormat);
    // The pattern in runs: a run of one pattern letter, a quoted literal, or
    // one other character.
    QStringList runs;
    for (qsizetype i = 0; i < pattern.size();) {
        qsizetype end = i + 1;
        if (isPatternLetter(pattern[i])) {
            while (end < pattern.size() && pattern[end] == pattern[i])
                ++end;
        } else if (pattern[i] == QLatin1Char('\'')) {
            while (end < pattern.size() && pattern[end] != QLatin1Char('\''))
                ++end;
            end = std::min(end + 1, pattern.size());
        }
        runs.append(pattern.mid(i, end - i));
        i = end;
    }
    const auto isSeparator = [](const QString& run) {
        return run == QLatin1String(" ") || run == QLatin1String(",") ||
               run == QString(QChar(0x00A0));
    };
    const auto drop = [&](const auto& unwanted) {
        for (qsizetype i = 0; i < runs.size(); ++i) {
            if (!unwanted(runs[i]))
                continue;
            // The separators before it go with it; at the start, those after.
            qsizetype from = i;
            qsizetype to = i + 1;
            while (from > 0 && isSeparator(runs[from - 1]))
                --from;
            if (from == 0)
                while (to < runs.size() && isSeparator(runs[to]))
                    ++to;
            runs.remove(from, to - from);
            i = from - 1;
        }
    };
    if (!weekday)
        drop([](const QString& run) { return run.startsWith(QLatin1String("ddd")); });
    if (!year)
        drop([](const QString& run) { return run.startsWith(QLatin1Char('y')); });
    QString out;
    for (const QString& run : runs)
        out += run == QLatin1String("MMMM") ? QStringLiteral("MMM") : run;
    return out;
}

} // namespace

QString abbreviatedDay(const QDate& day, const QLocale& locale) {
    return locale.toString(day, dateFormat(locale, false, true));
}

QString weekdayAndDay(const QDate& day, const QLocale& locale) {
    return locale.toString(day, dateFormat(locale, true, false));
}

QString abbreviatedDate(const QDateTime& date, const QTimeZone& zone) {
    return abbreviatedDay(date.toTimeZone(zone).date());
}

QString abbreviatedDateTime(const QDateTime& date, const QTimeZone& zone) {
    return abbreviatedDate(date, zone) + QStringLiteral(", ") +
           shortTime(date.toTimeZone(zone).time());
}

} // namespace velmora::Dates
