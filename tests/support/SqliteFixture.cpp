/*
 * Fills SQLite databases for tests over one connection, which the constructor opens and which
 * stays open until close or the destructor. Plain statements go through exec, one statement with
 * values through run; both need the connection open. A failure is thrown as text that joins the
 * path or the SQL with SQLite's own message.
 */
#include "support/SqliteFixture.h"

#include <QFile>

#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace velmora::test {

namespace {
[[noreturn]] void fail(sqlite3* db, const QString& what) {
    throw std::runtime_error(what.toStdString() + ": " + sqlite3_errmsg(db));
}
} // namespace

SqliteFixture::SqliteFixture(const QString& path) {
    if (sqlite3_open(QFile::encodeName(path).constData(), &db_) != SQLITE_OK)
        fail(db_, path);
}

SqliteFixture::~SqliteFixture() {
    close();
}

void SqliteFixture::close() {
    sqlite3_close(db_);
    db_ = nullptr;
}

void SqliteFixture::exec(const QString& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        // The message is SQLite's memory, so its text is copied before it is freed.
        const std::string text = message ? message : "";
        sqlite3_free(message);
        throw std::runtime_error(sql.toStdString() + ": " + text);
    }
}

void SqliteFixture::run(const QString& sql, std::initializer_list<QVariant> values) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
        fail(db_, sql);
    int index = 1;
    for (const QVariant& v : values) {
        int rc = SQLITE_OK;
        // Comes before the type tests: an invalid variant would otherwise reach the last branch
        // and be stored as 0.
        if (v.isNull()) {
            rc = sqlite3_bind_null(stmt, index);
        } else if (v.typeId() == QMetaType::QString) {
            const QByteArray text = v.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, as `text` is gone before the statement
            // is stepped.
            rc = sqlite3_bind_text(stmt, index, text.constData(), int(text.size()),
                                   SQLITE_TRANSIENT);
        } else if (v.typeId() == QMetaType::QByteArray) {
            const QByteArray blob = v.toByteArray();
            rc = sqlite3_bind_blob(stmt, index, blob.constData(), int(blob.size()),
                                   SQLITE_TRANSIENT);
        } else {
            rc = sqlite3_bind_int64(stmt, index, v.toLongLong());
        }
        if (rc != SQLITE_OK) {
            sqlite3_finalize(stmt);
            fail(db_, sql);
        }
        ++index;
    }
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    // A statement that returns a row gives SQLITE_ROW and so counts as a failure here.
    if (rc != SQLITE_DONE)
        fail(db_, sql);
}

} // namespace velmora::test
