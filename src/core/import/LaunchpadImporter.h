#pragma once

#include "core/grid/Layout.h"

#include <QString>

#include <optional>
#include <variant>
#include <vector>

struct sqlite3;

namespace velmora {

/// Reads the grid that the system's former Launchpad left in its SQLite
/// database and gives it as a `Layout`. No state; every call opens its own
/// read-only connection and closes it before returning.
namespace LaunchpadImporter {

/// One row of the importer's query.
struct Row {
    qint64 id = 0;
    QString uuid; ///< empty when NULL
    int type = 0; ///< 1 page group, 2 folder, 3 page, 4 app
    qint64 parent = 0;
    int ordering = 0;
    std::optional<QString> title; ///< the app's title, else the group's
    std::optional<QString> bundleID;

    bool operator==(const Row&) const = default;
};

/// Why an import failed.
struct ImportError {
    /// No file at the database location.
    struct NotFound {
        QString path;
        bool operator==(const NotFound&) const = default;
    };
    /// The database could not be opened (the path), or its query could not be
    /// prepared or stepped through (SQLite's message).
    struct Unreadable {
        QString text;
        bool operator==(const Unreadable&) const = default;
    };
    /// No page group qualifies as the root.
    struct NoRoot {
        bool operator==(const NoRoot&) const = default;
    };

    std::variant<NotFound, Unreadable, NoRoot> value;

    static ImportError notFound(const QString& path) { return {NotFound{path}}; }
    static ImportError unreadable(const QString& text) { return {Unreadable{text}}; }
    static ImportError noRoot() { return {NoRoot{}}; }

    bool operator==(const ImportError&) const = default;
    /// A short English description (for logs and test output).
    QString description() const;
};

/// Folders nested deeper than this below a page are left out, so a hostile
/// database cannot exhaust the stack.
constexpr int kMaxFolderDepth = 64;

/// "<per-user folder>/com.apple.dock.launchpad/db/db"; nothing when the
/// system has no per-user folder.
std::optional<QString> defaultDatabaseURL();

/// True when the database of `defaultDatabaseURL()` is there: this desktop
/// never has one unless a fixture root brings it.
bool hasDefaultDatabase();

/// The layout of the root page group of the database at `path`.
std::optional<Layout> importLayout(const QString& path, ImportError* error = nullptr);

/// The layout below the root page group of `rows` (as `readItems` gives
/// them). Each item id is placed at most once: a later row that repeats an
/// id is dropped, so repeated rows cannot multiply the work at every level.
std::optional<Layout> layoutFromRows(const std::vector<Row>& rows, ImportError* error = nullptr);

/// The query's rows in the order SQLite returns them. A step that ends in
/// anything but a row or the end of the rows fails with SQLite's message.
std::optional<std::vector<Row>> readItems(sqlite3* db, ImportError* error = nullptr);

} // namespace LaunchpadImporter
} // namespace velmora
