#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace velmora {

/// App openings reduced to the app, the calendar day, the 5-minute slot of
/// the day and the weekday; the last `keepDays` days before the newest one.
/// Kept in "habits.json" (compact JSON, no dates).
struct HabitLog {
    struct Event {
        QString app;
        /// Whole calendar days since the day that holds 2001-01-01 00:00:00 UTC.
        qint64 day = 0;
        /// Minute of the day rounded down to a multiple of 5 (0 ... 1435).
        qint64 minute = 0;
        /// 1 = Sunday ... 7 = Saturday.
        qint64 weekday = 1;

        bool operator==(const Event&) const = default;

        QJsonValue toJson() const;
        static std::optional<Event> fromJson(const QJsonValue& value, QString* error = nullptr);
    };

    /// Day, 5-minute slot and weekday of a moment.
    struct Bucket {
        qint64 day = 0;
        qint64 minute = 0;
        qint64 weekday = 1;
        bool operator==(const Bucket&) const = default;
    };

    static constexpr qint64 kDefaultKeepDays = 42;
    /// How many of the latest events the repeat test looks at.
    static constexpr qsizetype kRepeatWindow = 40;

    QList<Event> events;
    qint64 keepDays = kDefaultKeepDays;

    bool operator==(const HabitLog&) const = default;

    /// The bucket of `date` in the Gregorian calendar of `calendar`. Days are
    /// counted from local midnight to local midnight in seconds / 86400,
    /// rounded, so days of 23 or 25 hours count as one.
    static Bucket bucket(const QDateTime& date, const QTimeZone& calendar);

    /// Adds the opening unless the same app, day, slot and weekday is among
    /// the last 40 events; then drops days before the new day − `keepDays`.
    void record(const QString& app, const QDateTime& at, const QTimeZone& calendar);

    QJsonValue toJson() const;
    /// Strict: every key is required; "keepDays" is raised to 1 when smaller,
    /// so a damaged file cannot empty the log on the next opening.
    static std::optional<HabitLog> fromJson(const QJsonValue& value, QString* error = nullptr);

    /// Largest file `load` reads: six weeks at several hundred launches a
    /// day take about 3 MiB; a larger file is set aside unread.
    static constexpr qint64 kMaxFileBytes = 8LL * 1024 * 1024;

    /// The log in the file; an empty log for a missing or undecodable file.
    static HabitLog load(const QString& path);
    /// Writes atomically, creating missing folders; an existing file that does
    /// not decode is set aside first. On failure the old file stays as it was
    /// and `error` says why.
    [[nodiscard]] bool save(const QString& path, QString* error = nullptr) const;
};

size_t qHash(const HabitLog::Event& event, size_t seed = 0);

} // namespace velmora
