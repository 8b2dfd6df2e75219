#pragma once

#include "core/grid/Board.h"
#include "core/workspaces/Workspace.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace velmora {

/// Keeps one board in one JSON file and, whenever a named change replaces the
/// file's content, first copies the replaced content into a history folder as
/// a dated snapshot "<ms>_<reason>.json".
class BoardStore {
public:
    /// Largest layout file read (shared, per display, history and saved
    /// layouts): ten thousand apps with names and pictures take about 3 MiB;
    /// a larger file is set aside unread.
    static constexpr qint64 kMaxFileBytes = 8LL * 1024 * 1024;

    /// One history file.
    struct Snapshot {
        /// The file name without ".json", e.g. "1700000000123_Moved".
        QString id;
        /// When the snapshot was taken, from the number in the name.
        QDateTime date;
        /// The change that replaced the layout this snapshot holds.
        QString reason;
        /// Path of the history file.
        QString url;

        bool operator==(const Snapshot&) const = default;
    };

    /// The board and all workspaces, as setup files and sync carry them.
    struct Backup {
        /// The format version this app writes. Files of a later version are
        /// read (their unknown keys ignored) but never overwritten by sync.
        static constexpr qint64 kFormatVersion = 1;
        /// Format version; `kFormatVersion` is the only value written.
        qint64 version = kFormatVersion;
        Board board;
        QList<Workspace> workspaces;

        Backup() = default;
        /// A backup of version `kFormatVersion`.
        Backup(Board board, QList<Workspace> workspaces);

        bool operator==(const Backup&) const = default;

        /// Keys "board", "version" and "workspaces", all required when reading.
        QJsonValue toJson() const;
        static std::optional<Backup> fromJson(const QJsonValue& json, QString* error = nullptr);
    };

    /// Touches no file. A negative `keep` counts as 0.
    BoardStore(QString file, QString historyFolder, int keep);

    const QString& file() const { return file_; }
    const QString& historyFolder() const { return historyFolder_; }
    int keep() const { return keep_; }

    /// The board in the file; none when it is missing, unreadable or does not
    /// decode.
    std::optional<Board> load() const;

    /// Writes the board. With a reason (the empty text counts) and a readable
    /// current file whose bytes differ from the new encoding, those bytes go
    /// into the history first and the history is pruned to `keep`. A current
    /// file that does not decode is moved aside ("<file>.unreadable-<ms>")
    /// instead, so it is never overwritten. Throws `StoreError`; a failure
    /// while making the snapshot leaves the file as it was.
    void save(const Board& board, const std::optional<QString>& reason) const;
    /// `save` with the history entry named for `at` instead of the clock's
    /// time: for a save made on a worker thread on behalf of a change made
    /// at `at`.
    void save(const Board& board, const std::optional<QString>& reason, const QDateTime& at) const;

    /// The history files, newest first.
    std::vector<Snapshot> snapshots() const;

    /// The board stored in a snapshot's file; none on any failure.
    std::optional<Board> board(const Snapshot& in) const;

    /// The shared encoder of layouts, saved layouts, workspaces, setup and
    /// theme files: pretty-printed with sorted keys (`Json::encodePretty`).
    static std::optional<QByteArray> encoder(const QJsonValue& value);

    /// The bytes of `encoder(board.toJson())`, written without building the
    /// JSON value: what a save of a board writes.
    static QByteArray encode(const Board& board);

    /// Decodes board JSON bytes; none on any failure.
    static std::optional<Board> decodeBoard(const QByteArray& data);

    /// "<ms>_<reason>.json": "/" in the reason becomes "-", "_" a space, and
    /// the reason is cut to 60 graphemes and further, at a grapheme boundary,
    /// so that the whole name stays within 255 bytes of UTF-8.
    static QString historyFileName(qint64 milliseconds, const QString& reason);

private:
    void prune() const;

    QString file_;
    QString historyFolder_;
    int keep_;
};

} // namespace velmora
