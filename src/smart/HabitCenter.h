#pragma once

#include "core/base/Shared.h"
#include "core/history/HabitDetector.h"
#include "core/history/HabitLog.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

class QTimer;

namespace velmora {

/// Learns which apps the user opens together at about the same time of day:
/// it keeps the habit log ("habits.json" in the support folder), offers the
/// habits the detector finds as suggestions, and saves a chosen one as a
/// workspace. Main thread only.
class HabitCenter : public QObject {
    Q_OBJECT
public:
    static HabitCenter& shared();
    ~HabitCenter() override;

    /// The habits offered now, best first. Setting an equal list stores it
    /// without a notification.
    const QList<HabitDetector::Habit>& suggestions() const { return suggestions_; }
    void setSuggestions(const QList<HabitDetector::Habit>& habits);

    /// The in-memory habit log (not observed).
    const HabitLog& log() const { return log_; }

    /// Loads the log, refreshes, and (re)starts the hourly refresh.
    void start();
    /// One opening of an app: recorded while habit learning is on, unless it
    /// is this app, the file manager or a protected app. A change is written
    /// 20 s after the last one (then the suggestions are refreshed).
    void record(const QString& bundleID, const QDateTime& at);
    /// Recomputes the suggestions: empty while learning is off; otherwise
    /// the detected habits whose apps are all installed.
    void refresh();
    /// Saves the habit as a new workspace with a name no workspace has
    /// ("Morning setup", "Morning setup 2", ...), optionally opening by
    /// itself at the habit's time; a toast confirms. False when the
    /// workspaces could not be written (the model's toast said why).
    bool save(const HabitDetector::Habit& habit, bool openAtTime);
    /// Never offers this habit again, until `forget()`.
    void dismiss(const HabitDetector::Habit& habit);
    /// Empties the log, deletes "habits.json" and the list of dismissed
    /// habits and confirms with a toast. When the file cannot be deleted a
    /// toast says so, nothing else changes and the result is false.
    bool forget();
    /// Screenshot data: these suggestions and a log of `events` placeholder
    /// openings; nothing is written or refreshed.
    void demo(const QList<HabitDetector::Habit>& habits, qsizetype events);

    /// The habit's app names in words: all of them as the locale's list for
    /// up to three, else the first two and the number of the others.
    QString appsLine(const HabitDetector::Habit& habit) const;
    /// The habit's time of day in the locale's short time style, as today's
    /// clock shows it (a time skipped by a clock change reads as the first
    /// time after the change).
    QString timeText(const HabitDetector::Habit& habit) const;
    /// "Morning setup", "Afternoon setup", "Evening setup" or "Night setup".
    QString suggestedName(const HabitDetector::Habit& habit) const;

    /// Writes a pending change of the log now (at quit).
    void flush();

    /// The pending write of the log: a single-shot 20 s timer restarted by
    /// every change. Tests fire it.
    QTimer& saveTimer() const { return *saveWork_; }
    /// The hourly refresh; null before `start()`.
    QTimer* refreshTimer() const { return timer_; }

    static constexpr int kSaveDelaySeconds = 20;
    static constexpr int kRefreshSeconds = 3600;

signals:
    void suggestionsChanged();

private:
    friend class Shared<HabitCenter>;
    HabitCenter();
    /// This app, the file manager and the protected apps.
    static QSet<QString> ignored();
    void saveNow();

    QList<HabitDetector::Habit> suggestions_;
    HabitLog log_;
    QTimer* saveWork_ = nullptr;
    QTimer* timer_ = nullptr;
};

} // namespace velmora
