/*
 * Opens SQLite files for reading and runs queries on them through two move-only wrappers, one
 * owning a connection and one owning a prepared statement. A caller opens a path, prepares SQL on
 * the raw handle, then calls step and reads columns while it reports a row. Statements must be
 * gone before their connection, because sqlite3_close refuses to close while one is not finalized.
 */
#include "core/formats/ReadOnlyDatabase.h"

#include "core/base/Errors.h"
#include "core/base/FileIO.h"

#include <QFileInfo>

#include <sqlite3.h>

#include <utility>

namespace velmora {

QByteArray ReadOnlyDatabase::uri(const QString& path) {
    const QByteArray file = QFileInfo(path).absoluteFilePath().toUtf8();
    QByteArray out("file:");
    // The fixed parts take 25 bytes, which leaves room for three escapes at two extra bytes each;
    // more only cost a reallocation.
    out.reserve(file.size() + 32);
    for (const char c : file) {
        // In a URI these three end the path or start an escape; SQLite
        // decodes "%XX" back, so the escaped name is the file's own name.
        switch (c) {
        case '%':
            out.append("%25");
            break;
        case '?':
            out.append("%3F");
            break;
        case '#':
            out.append("%23");
            break;
        default:
            out.append(c);
        }
    }
    // Added after the loop so that its own "?" stays unescaped: "/tmp/a?b" gives
    // "file:/tmp/a%3Fb?mode=ro&immutable=1".
    out.append("?mode=ro&immutable=1");
    return out;
}

std::optional<ReadOnlyDatabase> ReadOnlyDatabase::open(const QString& path) {
    // SQLite opens the path as it is: a FIFO would block the open.
    if (!FileIO::isRegularFile(path))
        return std::nullopt;
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_URI the "file:" string could be taken as a literal file name, and its
    // parameters would be lost.
    const int rc = sqlite3_open_v2(uri(path).constData(), &db,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK || !db) {
        // SQLite hands back a handle even when the open fails; it still has
        // to be closed.
        sqlite3_close(db);
        return std::nullopt;
    }
    return ReadOnlyDatabase(db);
}

ReadOnlyDatabase::ReadOnlyDatabase(ReadOnlyDatabase&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)) {}

ReadOnlyDatabase& ReadOnlyDatabase::operator=(ReadOnlyDatabase&& other) noexcept {
    // Moving onto itself would otherwise close the handle and then keep the dangling pointer.
    if (this != &other) {
        sqlite3_close(db_);
        db_ = std::exchange(other.db_, nullptr);
    }
    return *this;
}

ReadOnlyDatabase::~ReadOnlyDatabase() {
    sqlite3_close(db_);
}

QString ReadOnlyDatabase::messageOf(sqlite3* db) {
    return QString::fromUtf8(sqlite3_errmsg(db));
}

std::optional<Statement> Statement::prepare(sqlite3* db, const char* sql, QString* error) {
    sqlite3_stmt* stmt = nullptr;
    // SQL that is empty or only a comment yields SQLITE_OK with a null statement, which counts as
    // a failure here.
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK || !stmt) {
        setError(error, QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_finalize(stmt);
        return std::nullopt;
    }
    return Statement(stmt);
}

Statement::Statement(Statement&& other) noexcept : stmt_(std::exchange(other.stmt_, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(stmt_);
        stmt_ = std::exchange(other.stmt_, nullptr);
    }
    return *this;
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

Statement::Step Statement::step() {
    switch (sqlite3_step(stmt_)) {
    case SQLITE_ROW:
        return Step::row;
    case SQLITE_DONE:
        return Step::done;
    default:
        return Step::failed;
    }
}

// SQL NULL reads as 0, so only isNull tells the two apart.
qint64 Statement::int64(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

int Statement::int32(int column) const {
    return sqlite3_column_int(stmt_, column);
}

// Call this before text or blob on the same column: SQLite leaves the type undefined after a
// conversion.
bool Statement::isNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

std::optional<QString> Statement::text(int column) const {
    const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (!chars)
        return std::nullopt;
    // The length is asked for after the text call, so it counts the converted UTF-8 bytes, and
    // embedded NULs survive.
    return QString::fromUtf8(chars, sqlite3_column_bytes(stmt_, column));
}

QByteArray Statement::blob(int column) const {
    const void* data = sqlite3_column_blob(stmt_, column);
    const int size = sqlite3_column_bytes(stmt_, column);
    if (!data || size <= 0)
        return {};
    // A deep copy, because SQLite's buffer is valid only until the next step or conversion.
    return QByteArray(static_cast<const char*>(data), size);
}

} // namespace velmora
