#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace velmora {

/// How often each app was opened and when it was opened last, kept in
/// "usage.json": {"entries":{"<bundle ID>":{"count":<integer>,"last":<seconds
/// since 2001>}}}, written compact with the default encoder.
struct UsageStore {
    struct Entry {
        /// Recorded launches; stays at the largest 64-bit value once there.
        qint64 count = 0;
        /// The date given with the latest recorded launch (UTC).
        QDateTime last;

        bool operator==(const Entry&) const = default;

        QJsonValue toJson() const;
        static std::optional<Entry> fromJson(const QJsonValue& value, QString* error = nullptr);
    };

    /// Largest file `load` reads; a larger one loads as an empty store.
    static constexpr qint64 kMaxFileBytes = 16LL * 1024 * 1024;

    /// One entry per app ever recorded, by bundle ID.
    std::map<QString, Entry> entries;

    bool operator==(const UsageStore&) const = default;

    /// Counts one launch of `bundleID` and sets its last date to `at`, even
    /// when that is earlier than the stored one.
    void record(const QString& bundleID, const QDateTime& at);

    /// Recorded launches of `bundleID`; 0 for an app without an entry.
    qint64 count(const QString& bundleID) const;

    /// At most `n` apps of `among`, latest launch first.
    QStringList recent(int n, const QSet<QString>& among) const;

    /// At most `n` apps of `among`, most launches first; equal counts by
    /// bundle ID in code-point order.
    QStringList mostUsed(int n, const QSet<QString>& among) const;

    /// The store in `path`; empty for a missing, unreadable, oversized or
    /// undecodable file. Never fails.
    static UsageStore load(const QString& path);

    /// Writes the store to `path` atomically, creating its folder. An
    /// existing file that does not decode is set aside first. On failure the
    /// old file stays as it was and `error` says why.
    [[nodiscard]] bool save(const QString& path, QString* error = nullptr) const;

    QJsonValue toJson() const;
    static std::optional<UsageStore> fromJson(const QJsonValue& value, QString* error = nullptr);
};

} // namespace velmora
