#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <initializer_list>

struct sqlite3;

namespace velmora::test {

/// A database file written with the real SQLite for a test, in the way the
/// software that owns such a file would write it (an ordinary read-write
/// connection, no URI tricks). Throws std::runtime_error on any failure.
class SqliteFixture {
public:
    explicit SqliteFixture(const QString& path);
    ~SqliteFixture();
    SqliteFixture(const SqliteFixture&) = delete;
    SqliteFixture& operator=(const SqliteFixture&) = delete;

    /// Runs one or more statements without parameters.
    void exec(const QString& sql);
    /// Runs one statement with parameters: QString binds text, QByteArray a
    /// blob, integers an integer, a null QVariant NULL.
    void run(const QString& sql, std::initializer_list<QVariant> values);
    /// Closes the connection (also done by the destructor).
    void close();

private:
    sqlite3* db_ = nullptr;
};

} // namespace velmora::test
