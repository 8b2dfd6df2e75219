/*
 * Turns a Launchpad database into a layout in two stages. First the joined item rows are read into
 * memory and the connection is closed; then a root page group is chosen and its pages, folders and
 * apps are walked recursively. Items that cannot be shown are dropped quietly, while a missing
 * file, an SQLite error or the lack of a root ends the import with an error.
 */
#include "core/import/LaunchpadImporter.h"

#include "core/base/Errors.h"
#include "core/base/Shared.h"
#include "core/formats/ReadOnlyDatabase.h"
#include "core/host/DarwinUserDirectory.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace velmora::LaunchpadImporter {

namespace {

constexpr int kPageGroup = 1;
constexpr int kFolder = 2;
constexpr int kPage = 3;
constexpr int kApp = 4;

// The left joins keep items that have no app or group record, such as pages, whose title may then
// be NULL. The column order is the one readItems() reads by index.
constexpr char kQuery[] =
    "SELECT i.rowid, i.uuid, i.type, i.parent_id, i.ordering, COALESCE(a.title, g.title), "
    "a.bundleid\n"
    "FROM items i LEFT JOIN apps a ON a.item_id = i.rowid LEFT JOIN groups g ON g.item_id = "
    "i.rowid";

/// The rows grouped by parent, each group in query order and then stably
/// sorted by `ordering`. An id is taken from its first row only: a database
/// whose rows repeat ids (a rowid column of its own, joined tables holding an
/// item twice) would otherwise multiply the items at every folder level.
class Tree {
public:
    // Keeps a reference to `rows` and indexes into it, so the vector must outlive the tree and
    // stay unchanged.
    explicit Tree(const std::vector<Row>& rows) : rows_(rows) {
        QSet<qint64> seen;
        seen.reserve(qsizetype(rows.size()));
        for (int i = 0; i < int(rows.size()); ++i) {
            if (seen.contains(rows[i].id))
                continue;
            seen.insert(rows[i].id);
            children_[rows[i].parent].push_back(i);
        }
        for (auto& group : children_)
            std::stable_sort(group.begin(), group.end(),
                             [&](int a, int b) { return rows_[a].ordering < rows_[b].ordering; });
    }

    /// The children of `id` of type `type`, in order.
    std::vector<const Row*> children(qint64 id, int type) const {
        std::vector<const Row*> out;
        const auto it = children_.constFind(id);
        if (it == children_.cend())
            return out;
        for (const int i : *it)
            if (rows_[i].type == type)
                out.push_back(&rows_[i]);
        return out;
    }

    // Recurses through itemFor() and pagesOf() for folders. A child that yields no item is skipped
    // and the others keep their order.
    std::vector<LayoutItem> itemsOnPage(const Row& page, int depth) {
        std::vector<LayoutItem> items;
        const auto it = children_.constFind(page.id);
        if (it == children_.cend())
            return items;
        for (const int i : *it)
            if (auto item = itemFor(rows_[i], depth))
                items.push_back(std::move(*item));
        return items;
    }

    /// The pages below `id` that hold at least one item. Each page is
    /// entered once, so no cycle among parents can lead back into it.
    std::vector<std::vector<LayoutItem>> pagesOf(qint64 id, int depth) {
        std::vector<std::vector<LayoutItem>> pages;
        for (const Row* page : children(id, kPage)) {
            // Say id 1 appears first as a folder on page 5 and later as the root group, and page 5
            // has parent 1. The walk enters page 5, meets folder 1 and comes back to page 5; being
            // marked before its items are read, the page is skipped and the folder is dropped as
            // empty.
            if (entered_.contains(page->id))
                continue;
            entered_.insert(page->id);
            auto items = itemsOnPage(*page, depth);
            if (!items.empty())
                pages.push_back(std::move(items));
        }
        return pages;
    }

private:
    std::optional<LayoutItem> itemFor(const Row& row, int depth) {
        switch (row.type) {
        case kFolder: {
            // Folders on the root's pages have depth 0, so depths 0 to 63 are opened and a folder
            // at depth 64 is left out with all it holds.
            if (depth >= kMaxFolderDepth)
                return std::nullopt;
            auto pages = pagesOf(row.id, depth + 1);
            // A folder with nothing left in it is dropped, which can in turn empty the page around
            // it and the folder above.
            if (pages.empty())
                return std::nullopt;
            return LayoutItem::folder(row.title.value_or(QStringLiteral("Folder")),
                                      std::move(pages));
        }
        case kApp:
            // Without a bundle ID there is no app to refer to. A NULL title falls back to the
            // bundle ID; an empty title is kept.
            if (!row.bundleID || row.bundleID->isEmpty())
                return std::nullopt;
            return LayoutItem::app(*row.bundleID, row.title.value_or(*row.bundleID));
        // Pages and page groups placed directly on a page, and unknown types, give no item.
        default:
            return std::nullopt;
        }
    }

    const std::vector<Row>& rows_;
    // Parent id to indexes into `rows_`.
    QHash<qint64, std::vector<int>> children_;
    // Shared by the whole walk and not reset, so one tree serves a single walk from the root.
    QSet<qint64> entered_;
};

// An exact "ROOTPAGE" wins wherever it stands. Otherwise the lowest id among the remaining page
// groups is taken: of 9 and 4, it is 4. The result points into `rows`.
const Row* chooseRoot(const std::vector<Row>& rows) {
    for (const Row& row : rows)
        if (row.type == kPageGroup && row.uuid == QLatin1String("ROOTPAGE"))
            return &row;
    const Row* best = nullptr;
    for (const Row& row : rows) {
        // "ROOTPAGE_DB", for example, is ruled out by its ending.
        if (row.type != kPageGroup || row.uuid.contains(QLatin1String("HOLDING")) ||
            row.uuid.endsWith(QLatin1String("_DB")))
            continue;
        if (!best || row.id < best->id)
            best = &row;
    }
    return best;
}

} // namespace

QString ImportError::description() const {
    if (const auto* e = std::get_if<NotFound>(&value))
        return QStringLiteral("notFound(%1)").arg(e->path);
    if (const auto* e = std::get_if<Unreadable>(&value))
        return QStringLiteral("unreadable(%1)").arg(e->text);
    return QStringLiteral("noRoot");
}

std::optional<QString> defaultDatabaseURL() {
    // find() may give nothing, which counts as having no per-user folder.
    const auto folders = Shared<DarwinUserDirectory>::find();
    if (!folders)
        return std::nullopt;
    const auto folder = folders->path();
    if (!folder || folder->isEmpty())
        return std::nullopt;
    QString path = *folder;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path + QStringLiteral("com.apple.dock.launchpad/db/db");
}

bool hasDefaultDatabase() {
    const std::optional<QString> database = defaultDatabaseURL();
    return database && QFileInfo::exists(*database);
}

// The connection stays the caller's. On a failed step the rows read so far are discarded, so a
// partial grid is not returned.
std::optional<std::vector<Row>> readItems(sqlite3* db, ImportError* error) {
    QString message;
    auto statement = Statement::prepare(db, kQuery, &message);
    if (!statement) {
        setError(error, ImportError::unreadable(message));
        return std::nullopt;
    }
    std::vector<Row> rows;
    for (;;) {
        switch (statement->step()) {
        case Statement::Step::row: {
            Row row;
            row.id = statement->int64(0);
            // A page group with a NULL uuid can still become the root through the lowest-id
            // choice.
            row.uuid = statement->text(1).value_or(QString());
            row.type = statement->int32(2);
            row.parent = statement->int64(3);
            row.ordering = statement->int32(4);
            row.title = statement->text(5);
            row.bundleID = statement->text(6);
            rows.push_back(std::move(row));
            break;
        }
        case Statement::Step::done:
            return rows;
        case Statement::Step::failed:
            // SQLite keeps its message per connection, so it is fetched before another call can
            // replace it.
            setError(error, ImportError::unreadable(ReadOnlyDatabase::messageOf(db)));
            return std::nullopt;
        }
    }
}

// A root without usable pages still succeeds, with an empty layout; only a missing root is an
// error.
std::optional<Layout> layoutFromRows(const std::vector<Row>& rows, ImportError* error) {
    const Row* root = chooseRoot(rows);
    if (!root) {
        setError(error, ImportError::noRoot());
        return std::nullopt;
    }
    Tree tree(rows);
    Layout layout;
    layout.pages = tree.pagesOf(root->id, 0);
    return layout;
}

std::optional<Layout> importLayout(const QString& path, ImportError* error) {
    // Checked first so that a missing file is reported as not found rather than unreadable.
    if (!QFileInfo::exists(path)) {
        setError(error, ImportError::notFound(path));
        return std::nullopt;
    }
    // Declared outside the block so the rows outlive the connection.
    std::vector<Row> rows;
    {
        auto db = ReadOnlyDatabase::open(path);
        if (!db) {
            setError(error, ImportError::unreadable(path));
            return std::nullopt;
        }
        auto read = readItems(db->handle(), error);
        if (!read)
            return std::nullopt;
        rows = std::move(*read);
    } // the database is closed here; the rest works on the rows alone
    return layoutFromRows(rows, error);
}

} // namespace velmora::LaunchpadImporter
