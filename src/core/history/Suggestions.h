#pragma once

#include "core/history/LaunchLog.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QUuid>

#include <optional>

/// Ranking of the smart row's suggested apps from the launch log: time of
/// day, weekday, recency, the open workspace and the running apps.
namespace velmora::Suggestions {

struct Context {
    /// The moment for which apps are suggested.
    QDateTime now;
    /// The workspace that is active now; none when no workspace is open.
    std::optional<QUuid> workspace;
    /// Bundle IDs of the apps already running and visible.
    QSet<QString> running;
};

/// What one launch adds to its app's score: 0 for a launch dated after
/// `context.now` or 120 days or more before it; otherwise its recency
/// (halved every 14 days) × (time-of-day closeness + 0.15) × weekday factor,
/// × 2.5 when it happened in the workspace open now.
double launchScore(const LaunchLog::Event& event, const Context& context,
                   const QTimeZone& calendar);

/// The best-scored candidate bundle IDs, best first, at most `limit` (a
/// negative limit gives nothing). Hours and weekdays are those of the
/// Gregorian calendar in `calendar` (Sunday = 1).
QStringList rank(const LaunchLog& log, const Context& context, const QSet<QString>& among,
                 qint64 limit, const QTimeZone& calendar);

} // namespace velmora::Suggestions
