#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace velmora {

/// Every app launch the program observes, with the workspace that was open,
/// oldest first and at most `limit` of them. Kept in "launches.json"
/// (compact JSON, dates in seconds since 2001).
struct LaunchLog {
    struct Event {
        /// Bundle ID of the launched app.
        QString app;
        /// When the launch was seen (UTC).
        QDateTime at;
        /// The workspace that was active, none when no workspace was open.
        std::optional<QUuid> workspace;

        bool operator==(const Event&) const = default;

        QJsonValue toJson() const;
        static std::optional<Event> fromJson(const QJsonValue& value, QString* error = nullptr);
    };

    /// The limit of a new log.
    static constexpr qint64 kDefaultLimit = 4000;

    QList<Event> events;
    qint64 limit = kDefaultLimit;

    bool operator==(const LaunchLog&) const = default;

    /// Appends the launch and drops the oldest events beyond `limit`.
    void record(const QString& app, const QDateTime& at, const std::optional<QUuid>& workspace);

    QJsonValue toJson() const;
    /// Strict: every event needs "app" and "at"; "limit" is required and is
    /// raised to 1 when smaller, so a damaged file cannot empty the log.
    static std::optional<LaunchLog> fromJson(const QJsonValue& value, QString* error = nullptr);

    /// Largest file `load` reads: a full log of the default limit takes
    /// about 0.6 MiB; a larger file is set aside unread.
    static constexpr qint64 kMaxFileBytes = 4LL * 1024 * 1024;

    /// The log in the file; an empty log for a missing or undecodable file.
    static LaunchLog load(const QString& path);
    /// Writes the log atomically, creating missing folders. An existing file
    /// that does not decode is set aside first. On failure the old file stays
    /// as it was and `error` says why.
    [[nodiscard]] bool save(const QString& path, QString* error = nullptr) const;
};

} // namespace velmora
