#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace velmora {

/// A read-only connection to an SQLite file that belongs to someone else (the
/// system's Launchpad database, another launcher's store). The file is opened
/// through a "file:" URI with "mode=ro&immutable=1": nothing is written,
/// locked or journalled, and no other process is waited for.
class ReadOnlyDatabase {
public:
    /// Opens `path`; nothing when SQLite refuses it.
    static std::optional<ReadOnlyDatabase> open(const QString& path);

    /// The URI that `open` hands to SQLite: "file:" + the absolute path with
    /// "%", "?" and "#" percent-escaped (so that they stay part of the file
    /// name) + "?mode=ro&immutable=1".
    static QByteArray uri(const QString& path);

    ReadOnlyDatabase(ReadOnlyDatabase&& other) noexcept;
    ReadOnlyDatabase& operator=(ReadOnlyDatabase&& other) noexcept;
    ReadOnlyDatabase(const ReadOnlyDatabase&) = delete;
    ReadOnlyDatabase& operator=(const ReadOnlyDatabase&) = delete;
    ~ReadOnlyDatabase();

    sqlite3* handle() const { return db_; }
    /// SQLite's message for the last failure on this connection.
    QString errorMessage() const { return messageOf(db_); }
    /// SQLite's message for the last failure on `db`.
    static QString messageOf(sqlite3* db);

private:
    explicit ReadOnlyDatabase(sqlite3* db) : db_(db) {}
    sqlite3* db_ = nullptr;
};

/// One prepared statement, finalized when it goes out of scope.
class Statement {
public:
    /// Prepares `sql` on `db`; nothing (with SQLite's message in `error`) when
    /// SQLite refuses it.
    static std::optional<Statement> prepare(sqlite3* db, const char* sql, QString* error);

    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    enum class Step { row, done, failed };
    /// Advances to the next row. `failed` covers every result other than a
    /// row or the end (busy, corrupt, I/O error...).
    [[nodiscard]] Step step();

    qint64 int64(int column) const;
    int int32(int column) const;
    bool isNull(int column) const;
    /// The column as UTF-8 text; nothing for NULL.
    std::optional<QString> text(int column) const;
    /// The column's bytes; empty for NULL.
    QByteArray blob(int column) const;

private:
    explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}
    sqlite3_stmt* stmt_ = nullptr;
};

} // namespace velmora
