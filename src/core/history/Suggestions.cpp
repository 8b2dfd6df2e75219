#include "core/history/Suggestions.h"

#include "core/base/Dates.h"
#include "core/base/Text.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace velmora::Suggestions {
namespace {

struct Moment {
    double timeOfDay; // hours, with the minute as a fraction
    int weekday;      // 1 = Sunday ... 7 = Saturday
};

Moment moment(const QDateTime& date, const QTimeZone& calendar) {
    const QDateTime local = date.toTimeZone(calendar);
    const QTime t = local.time();
    return {t.hour() + t.minute() / 60.0, Dates::weekday(local.date())};
}

bool isWeekend(int weekday) {
    return weekday == 1 || weekday == 7;
}

/// The score of a launch `ageDays` old at `then`, seen from `now`.
double score(const Moment& then, const Moment& now, double ageDays, bool inWorkspace) {
    double d = std::fabs(then.timeOfDay - now.timeOfDay);
    if (24 - d < d)
        d = 24 - d;
    const double timeFactor = std::exp(-(d * d) / 4.5);
    double weekdayFactor = 0.35;
    if (then.weekday == now.weekday)
        weekdayFactor = 1.0;
    else if (isWeekend(then.weekday) == isWeekend(now.weekday))
        weekdayFactor = 0.7;
    const double recency = std::pow(2.0, -ageDays / 14.0);
    double s = recency * ((timeFactor + 0.15) * weekdayFactor);
    if (inWorkspace)
        s *= 2.5;
    return s;
}

/// The local times of a calendar over a span of time, from its offsets to
/// UTC between its transitions: a launch's hour and weekday without a
/// conversion of its date for each launch (the same local time
/// `QDateTime::toTimeZone` gives). An invalid calendar is asked for each
/// date, as `launchScore` does.
class LocalTimes {
public:
    LocalTimes(const QTimeZone& calendar, qint64 fromMs, qint64 toMs) : calendar_(calendar) {
        if (!calendar.isValid())
            return;
        const QDateTime from = QDateTime::fromMSecsSinceEpoch(fromMs, QTimeZone::utc());
        offsets_.push_back({std::numeric_limits<qint64>::min(), calendar.offsetFromUtc(from)});
        for (const QTimeZone::OffsetData& change :
             calendar.transitions(from, QDateTime::fromMSecsSinceEpoch(toMs, QTimeZone::utc())))
            offsets_.push_back({change.atUtc.toMSecsSinceEpoch(), change.offsetFromUtc});
    }

    /// The moment of `date`, `utcMs` milliseconds since 1970, within the span.
    Moment of(const QDateTime& date, qint64 utcMs) const {
        if (offsets_.empty())
            return moment(date, calendar_);
        const auto after =
            std::upper_bound(offsets_.begin(), offsets_.end(), utcMs,
                             [](qint64 ms, const Offset& o) { return ms < o.fromUtcMs; });
        const qint64 localMs = utcMs + qint64(std::prev(after)->seconds) * 1000;
        constexpr qint64 kDayMs = 86400LL * 1000;
        const qint64 day = localMs >= 0 ? localMs / kDayMs : -((-localMs - 1) / kDayMs) - 1;
        const qint64 ofDay = localMs - day * kDayMs;
        const int hour = int(ofDay / 3600000);
        const int minute = int(ofDay / 60000 % 60);
        constexpr qint64 kJulianDayOf1970 = 2440588;
        return {hour + minute / 60.0, Dates::weekday(QDate::fromJulianDay(kJulianDayOf1970 + day))};
    }

private:
    struct Offset {
        qint64 fromUtcMs;
        int seconds;
    };
    const QTimeZone& calendar_;
    std::vector<Offset> offsets_;
};

} // namespace

double launchScore(const LaunchLog::Event& event, const Context& context,
                   const QTimeZone& calendar) {
    const double age =
        double(context.now.toMSecsSinceEpoch() - event.at.toMSecsSinceEpoch()) / 1000.0 / 86400.0;
    if (!(age >= 0 && age < 120))
        return 0;
    return score(moment(event.at, calendar), moment(context.now, calendar), age,
                 context.workspace && event.workspace == context.workspace);
}

QStringList rank(const LaunchLog& log, const Context& context, const QSet<QString>& among,
                 qint64 limit, const QTimeZone& calendar) {
    if (limit <= 0 || among.isEmpty())
        return {};
    const qint64 nowMs = context.now.toMSecsSinceEpoch();
    constexpr qint64 kWindowMs = 120LL * 86400 * 1000;

    // The cheap age test first: only launches of the last 120 days are
    // broken into hours and weekdays, through the calendar's offsets over
    // those days.
    const LocalTimes times(calendar, nowMs - kWindowMs, nowMs);
    const Moment now = moment(context.now, calendar);
    // Each app's score, found once per launch; an app that is no
    // candidate is kept as a negative score (a launch never scores below 0).
    constexpr double kNoCandidate = -1;
    QHash<QString, double> scores;
    for (const LaunchLog::Event& event : log.events) {
        const qint64 atMs = event.at.toMSecsSinceEpoch();
        const qint64 ageMs = nowMs - atMs;
        if (ageMs < 0 || ageMs >= kWindowMs)
            continue;
        const double age = double(ageMs) / 1000.0 / 86400.0;
        if (!(age >= 0 && age < 120))
            continue;
        auto it = scores.find(event.app);
        if (it == scores.end())
            it = scores.insert(event.app, among.contains(event.app) ? 0 : kNoCandidate);
        if (*it != kNoCandidate)
            *it += score(times.of(event.at, atMs), now, age,
                         context.workspace && event.workspace == context.workspace);
    }
    for (const QString& app : context.running) {
        const auto it = scores.find(app);
        if (it != scores.end() && *it != kNoCandidate)
            *it *= 0.6;
    }

    std::vector<std::pair<QString, double>> ranked;
    ranked.reserve(scores.size());
    for (auto it = scores.cbegin(); it != scores.cend(); ++it)
        if (it.value() != kNoCandidate)
            ranked.emplace_back(it.key(), it.value());
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        if (a.second != b.second)
            return a.second > b.second;
        return Text::codePointLess(a.first, b.first);
    });
    QStringList out;
    for (const auto& [app, score] : ranked) {
        if (out.size() >= limit)
            break;
        out.append(app);
    }
    return out;
}

} // namespace velmora::Suggestions
