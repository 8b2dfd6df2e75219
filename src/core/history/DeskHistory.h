#pragma once

#include "core/history/DeskSnapshot.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace velmora {

/// Desk snapshots on disk: one JSON file per calendar day in `folder`
/// ("2025-03-07.json", a compact array ordered by date), kept `keepDays`
/// days. Every operation reads the files afresh; nothing is cached.
class DeskHistory final {
public:
    /// Touches no file; the folder need not exist. Days are those of the
    /// Gregorian calendar in `calendar`.
    DeskHistory(QString folder, qint64 keepDays, QTimeZone calendar);

    /// The largest day file it reads: at most a few hundred snapshots of a
    /// few KiB each make a day; anything far larger is not one of ours and is
    /// set aside unread. An append never makes a day file larger.
    static constexpr qint64 kMaxFileBytes = 16LL * 1024 * 1024;

    const QString& folder() const { return folder_; }
    qint64 keepDays() const { return keepDays_; }

    /// The path of the day file of `date`.
    QString file(const QDateTime& date) const;

    /// Adds the snapshot to its day file. A periodic snapshot that shows the
    /// same desk as the last one of its day (within 8 points) less than an
    /// hour later is skipped. Gives true when written, false when skipped,
    /// and nothing (with `error`) when the folder, encoding or write failed
    /// or the day file would grow over `kMaxFileBytes` (it is kept as it
    /// is). An existing day file that does not decode is set aside, not
    /// replaced.
    std::optional<bool> append(const DeskSnapshot& snapshot, QString* error = nullptr);
    /// Adds the snapshots as that many single appends in this order would
    /// (the same skips, the same order among equal dates), but reads and
    /// writes each day file once: a burst of snapshots costs one write per
    /// day, not one per snapshot. When the new snapshots of a day all come
    /// at or after its last stored one, the stored bytes are kept as they
    /// are and only the new snapshots are encoded after them. Gives how many
    /// were written; nothing (with `error`) when a snapshot could not be
    /// encoded or a day file not written, the others written all the same.
    std::optional<qsizetype> append(const QList<DeskSnapshot>& snapshots, QString* error = nullptr);

    /// Every stored snapshot of every ".json" file, ordered by date (stable).
    QList<DeskSnapshot> all() const;

    /// Drops snapshots older than `keepDays` × 86400 s before `now`: a day
    /// file left empty is removed, one that lost some is rewritten, one that
    /// lost none is untouched. Only files named as a date whose content
    /// decodes are touched; any other file is left alone. Never fails.
    void prune(const QDateTime& now) const;

    /// Removes the folder with everything in it. False, with the reason in
    /// `error`, when something of it could not be removed (a missing folder
    /// is already forgotten).
    [[nodiscard]] bool forget(QString* error = nullptr) const;

    /// The latest snapshot at or before `at`, else the earliest one at most
    /// 1800 s after it, else none. `snapshots` are ordered earliest first.
    static std::optional<DeskSnapshot> pick(const QList<DeskSnapshot>& snapshots,
                                            const QDateTime& at);

    struct Day {
        /// Local midnight of the day (UTC).
        QDateTime day;
        /// The hours (0 ... 23) holding snapshots, ascending.
        QList<int> hours;
        bool operator==(const Day&) const = default;
    };
    /// The days holding snapshots, newest first, with their hours.
    static QList<Day> days(const QList<DeskSnapshot>& snapshots, const QTimeZone& calendar);

    /// The snapshots of a day file's bytes; nothing when they do not decode.
    static std::optional<QList<DeskSnapshot>> decode(const QByteArray& data);
    /// The bytes of a day file (compact JSON); nothing when a number is not finite.
    static std::optional<QByteArray> encode(const QList<DeskSnapshot>& snapshots);

private:
    QString folder_;
    qint64 keepDays_;
    QTimeZone calendar_;
};

} // namespace velmora
