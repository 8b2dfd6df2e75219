#include "core/history/Suggestions.h"

#include "core/base/Dates.h"
#include "core/base/Text.h"

#include <QHash>

#include <algorithm>
#include <cmath>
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

} // namespace

double launchScore(const LaunchLog::Event& event, const Context& context,
                   const QTimeZone& calendar) {
    const double age =
        double(context.now.toMSecsSinceEpoch() - event.at.toMSecsSinceEpoch()) / 1000.0 / 86400.0;
    if (!(age >= 0 && age < 120))
        return 0;
    const Moment now = moment(context.now, calendar);
    const Moment then = moment(event.at, calendar);
    double d = std::fabs(then.timeOfDay - now.timeOfDay);
    if (24 - d < d)
        d = 24 - d;
    const double timeFactor = std::exp(-(d * d) / 4.5);
    double weekdayFactor = 0.35;
    if (then.weekday == now.weekday)
        weekdayFactor = 1.0;
    else if (isWeekend(then.weekday) == isWeekend(now.weekday))
        weekdayFactor = 0.7;
    const double recency = std::pow(2.0, -age / 14.0);
    double s = recency * ((timeFactor + 0.15) * weekdayFactor);
    if (context.workspace && event.workspace == context.workspace)
        s *= 2.5;
    return s;
}

QStringList rank(const LaunchLog& log, const Context& context, const QSet<QString>& among,
                 qint64 limit, const QTimeZone& calendar) {
    if (limit <= 0 || among.isEmpty())
        return {};
    const qint64 nowMs = context.now.toMSecsSinceEpoch();
    constexpr qint64 kWindowMs = 120LL * 86400 * 1000;

    QHash<QString, double> scores;
    for (const LaunchLog::Event& event : log.events) {
        if (!among.contains(event.app))
            continue;
        // The cheap age test first: only launches of the last 120 days are
        // broken into hours and weekdays.
        const qint64 ageMs = nowMs - event.at.toMSecsSinceEpoch();
        if (ageMs < 0 || ageMs >= kWindowMs)
            continue;
        scores[event.app] += launchScore(event, context, calendar);
    }
    for (const QString& app : context.running) {
        const auto it = scores.find(app);
        if (it != scores.end())
            *it *= 0.6;
    }

    std::vector<std::pair<QString, double>> ranked;
    ranked.reserve(scores.size());
    for (auto it = scores.cbegin(); it != scores.cend(); ++it)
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
