#pragma once

#include "core/history/HabitLog.h"
#include "core/workspaces/Workspace.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <set>

/// Finds habits in the habit log: sets of apps opened together on several
/// days at about the same time of day.
namespace velmora::HabitDetector {

struct Settings {
    /// Minutes after an opening within which the other apps of a set must
    /// be opened (on the 5-minute slots, inclusive).
    qint64 window = 10;
    /// Fewest apps in a habit (1 ... 8).
    qint64 minApps = 3;
    /// Most apps in a habit (at least `minApps`).
    qint64 maxApps = 6;
    /// Fewest days a set must be seen on, and fewest days in its run.
    qint64 minDays = 3;
    /// Greatest distance in minutes between the times of day within a run.
    qint64 timeSpread = 75;
    /// Most habits returned (below 1: none).
    qint64 limit = 3;
};

struct Habit {
    /// Bundle IDs in the order in which they were opened in the first
    /// window that produced the set.
    QStringList apps;
    /// Days in the set's best run of similar times.
    qint64 days = 0;
    /// Typical minute of the day (a multiple of 5).
    qint64 minute = 0;
    std::set<qint64> weekdays;

    bool operator==(const Habit&) const = default;

    /// The bundle IDs sorted in code-point order and joined with "+".
    QString id() const;
    qint64 hour() const { return minute / 60; }
};

/// Habits of the log, best first, at most `settings.limit`: not dismissed,
/// not already opened by one of the `existing` app sets, and not too similar
/// (Jaccard ≥ 0.5) to a better one. Apps in `ignoring` are left out.
/// `minApps` is taken into 1 ... 8 and `maxApps` raised to `minApps`.
QList<Habit> detect(const HabitLog& log, const Settings& settings,
                    const QList<QSet<QString>>& existing, const QSet<QString>& ignoring,
                    const QSet<QString>& dismissed);

/// Every k-element combination of `items`, in lexicographic order of
/// positions, each keeping the items' order. k = 0 gives one empty
/// combination; k < 0 or k > size gives none.
QList<QStringList> combinations(const QStringList& items, qint64 k);

/// A new workspace that opens the habit's apps; with `openAtTime`, one
/// schedule trigger on the habit's weekdays at its time.
Workspace workspace(const Habit& habit, const QString& name, bool openAtTime);

} // namespace velmora::HabitDetector
