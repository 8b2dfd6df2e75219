#pragma once

#include "support/SqliteFixture.h"

#include <QString>
#include <QVariant>

namespace velmora::test {

/// Rows of the database the system's Launchpad kept, for the tests and
/// benchmarks of its importer.
namespace launchpad {

/// Creates the three tables (with a few of their other columns, which the
/// importer does not read).
inline void createTables(SqliteFixture& db) {
    db.exec("CREATE TABLE items (rowid INTEGER PRIMARY KEY ASC, uuid VARCHAR, flags INTEGER, "
            "type INTEGER, parent_id INTEGER NOT NULL, ordering INTEGER);"
            "CREATE TABLE apps (item_id INTEGER PRIMARY KEY, title VARCHAR, bundleid VARCHAR, "
            "storeid VARCHAR, category_id INTEGER, moddate REAL, bookmark BLOB);"
            "CREATE TABLE groups (item_id INTEGER PRIMARY KEY, category_id INTEGER, "
            "title VARCHAR);");
}

/// A row of "items"; a null QVariant writes NULL.
inline void insertItem(SqliteFixture& db, qint64 id, const QVariant& uuid, int type, qint64 parent,
                       int ordering) {
    db.run("INSERT INTO items (rowid, uuid, flags, type, parent_id, ordering) VALUES "
           "(?, ?, 0, ?, ?, ?)",
           {id, uuid, type, parent, ordering});
}

/// The "apps" row of an app item.
inline void insertApp(SqliteFixture& db, qint64 id, const QVariant& title,
                      const QVariant& bundleID) {
    db.run("INSERT INTO apps (item_id, title, bundleid) VALUES (?, ?, ?)", {id, title, bundleID});
}

/// The "groups" row of a root, page or folder item.
inline void insertGroup(SqliteFixture& db, qint64 id, const QVariant& title) {
    db.run("INSERT INTO groups (item_id, title) VALUES (?, ?)", {id, title});
}

} // namespace launchpad
} // namespace velmora::test
