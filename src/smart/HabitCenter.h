#pragma once

#include "core/base/Shared.h"
#include "core/history/HabitDetector.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <utility>

namespace velmora {

/// Learns which apps the user opens together. Minimal stand-in until habit
/// learning exists: openings are kept in memory only and no suggestion is
/// ever made.
class HabitCenter {
public:
    static HabitCenter& shared();

    /// Loads the habit log and starts the hourly refresh (stand-in: recorded
    /// only).
    void start();
    /// Recomputes the suggestions (stand-in: recorded only).
    void refresh();
    /// One opening of an app, kept while habit learning is on.
    void record(const QString& bundleID, const QDateTime& at);

    /// The habits offered as workspaces, best first (stand-in: those set
    /// with `setSuggestions`).
    const QList<HabitDetector::Habit>& suggestions() const { return suggestions_; }
    void setSuggestions(const QList<HabitDetector::Habit>& habits) { suggestions_ = habits; }
    /// The habit's app names: all of them as a list when there are at most
    /// three, else the first two and the number of the others.
    QString appsLine(const HabitDetector::Habit& habit) const;
    /// The habit's time of day in the short time style.
    QString timeText(const HabitDetector::Habit& habit) const;
    /// Turns the habit into a saved workspace (stand-in: recorded only).
    void save(const HabitDetector::Habit& habit, bool openAtTime);

    /// The openings recorded since the process started.
    const QList<std::pair<QString, QDateTime>>& recorded() const { return recorded_; }

private:
    friend class Shared<HabitCenter>;
    HabitCenter() = default;
    QList<std::pair<QString, QDateTime>> recorded_;
    QList<HabitDetector::Habit> suggestions_;
};

} // namespace velmora
