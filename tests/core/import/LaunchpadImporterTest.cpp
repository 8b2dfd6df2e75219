#include "core/import/LaunchpadImporter.h"

#include "core/base/FileIO.h"
#include "core/formats/ReadOnlyDatabase.h"
#include "support/LaunchpadDatabase.h"
#include "support/LayoutPrint.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace velmora;
using LaunchpadImporter::ImportError;

namespace velmora {
// Readable failure output.
namespace LaunchpadImporter {
inline void PrintTo(const ImportError& error, std::ostream* os) {
    *os << error.description().toStdString();
}
} // namespace LaunchpadImporter
} // namespace velmora

namespace {

constexpr int kGroup = 1, kFolder = 2, kPage = 3, kApp = 4;

struct Item {
    qint64 id;
    QVariant uuid; // null QVariant for NULL
    int type;
    qint64 parent;
    int ordering = 0;
    QVariant title = {};    // apps' or groups' title; null QVariant for NULL
    QVariant bundleID = {}; // apps only
};

/// Writes a Launchpad database holding `items`.
void writeLaunchpad(const QString& path, const std::vector<Item>& items) {
    test::SqliteFixture db(path);
    test::launchpad::createTables(db);
    db.exec("BEGIN");
    for (const Item& i : items) {
        test::launchpad::insertItem(db, i.id, i.uuid, i.type, i.parent, i.ordering);
        if (i.type == kApp)
            test::launchpad::insertApp(db, i.id, i.title, i.bundleID);
        else if (i.type == kGroup || i.type == kFolder || i.type == kPage)
            test::launchpad::insertGroup(db, i.id, i.title);
    }
    db.exec("COMMIT");
}

QVariant text(const char* s) {
    return QString::fromUtf8(s);
}
const QVariant null;

LayoutItem app(const QString& id, const QString& title) {
    return LayoutItem::app(id, title);
}
LayoutItem folder(const QString& title, std::vector<LayoutPage> pages) {
    return LayoutItem::folder(title, std::move(pages));
}

std::optional<Layout> import(const QString& path, ImportError* error = nullptr) {
    return LaunchpadImporter::importLayout(path, error);
}

} // namespace

TEST(LaunchpadImporterTest, ImportsTheRootGroupWithFoldersInOrder) {
    test::TempHome home;
    const QString path = home.file("db");
    writeLaunchpad(path, {
                             // A holding group and a "_DB" group, each with a page and an app.
                             {1, text("HOLDINGPAGE"), kGroup, 0},
                             {2, text("p-hold"), kPage, 1},
                             {30, text("a-hold"), kApp, 2, 0, text("Held"), text("com.held.app")},
                             {3, text("ROOTPAGE_DB"), kGroup, 0},
                             {4, text("p-db"), kPage, 3},
                             {31, text("a-db"), kApp, 4, 0, text("Db"), text("com.db.app")},
                             // The root and its pages, listed out of order.
                             {5, text("ROOTPAGE"), kGroup, 0},
                             {6, text("p1"), kPage, 5, 1},
                             {7, text("p0"), kPage, 5, 0},
                             {8, text("p-empty"), kPage, 5, 2},
                             {9, text("p-skipped"), kPage, 5, 3},
                             // First page: orderings 2, 0, 1, 1 and a folder.
                             {10, text("a"), kApp, 7, 2, text("C"), text("com.a.c")},
                             {11, null, kApp, 7, 0, null, text("com.a.a")},
                             {12, text("b"), kApp, 7, 1, text(""), text("com.a.b")},
                             {13, text("b2"), kApp, 7, 1, text("B2"), text("com.a.b2")},
                             {14, text("f"), kFolder, 7, 3, null},
                             {15, text("f-p0"), kPage, 14, 0},
                             {16, text("f-p1"), kPage, 14, 1},
                             {17, text("f1"), kApp, 15, 0, text("F One"), text("com.f.one")},
                             {18, text("inner"), kFolder, 16, 0, text("Inner")},
                             {19, text("inner-p"), kPage, 18, 0},
                             {20, text("f2"), kApp, 19, 0, text("F Two"), text("com.f.two")},
                             {21, text("odd"), 7, 14, 0},
                             // Second page: an app, a folder of skipped apps, an unknown type.
                             {22, text("b1"), kApp, 6, 0, text("One"), text("com.b.one")},
                             {23, text("ef"), kFolder, 6, 1, text("Empty")},
                             {24, text("ef-p"), kPage, 23, 0},
                             {25, text("nobid"), kApp, 24, 0, text("No ID"), null},
                             {32, text("odd2"), 99, 6, 2},
                             // A page of skipped rows.
                             {26, text("n1"), kApp, 9, 0, text("N1"), null},
                             {27, text("n2"), kApp, 9, 1, text("N2"), text("")},
                             // A page of a folder that is not on the root's pages.
                             {28, text("stray"), kPage, 99, 0},
                             {29, text("sa"), kApp, 28, 0, text("Stray"), text("com.stray")},
                         });
    const QByteArray before = *FileIO::read(path);

    ImportError error;
    const auto layout = import(path, &error);
    ASSERT_TRUE(layout) << error.description().toStdString();
    const Layout expected{{
        {app("com.a.a", "com.a.a"), app("com.a.b", ""), app("com.a.b2", "B2"), app("com.a.c", "C"),
         folder("Folder",
                {{app("com.f.one", "F One")}, {folder("Inner", {{app("com.f.two", "F Two")}})}})},
        {app("com.b.one", "One")},
    }};
    EXPECT_EQ(*layout, expected);

    // The system's file is only read: unchanged, and no journal beside it.
    EXPECT_EQ(*FileIO::read(path), before);
    EXPECT_EQ(QDir(home.path()).entryList({"db*"}, QDir::Files), QStringList{"db"});
}

TEST(LaunchpadImporterTest, ChoosesTheRoot) {
    struct Case {
        const char* label;
        std::vector<std::pair<qint64, const char*>> groups;
        qint64 root; // 0: noRoot
    };
    const Case cases[] = {
        {"exact ROOTPAGE wins even with the largest row",
         {{1, "HOLDINGPAGE"}, {2, "ROOTPAGE_DB"}, {9, "ROOTPAGE"}},
         9},
        {"else the smallest row that is neither holding nor _DB",
         {{1, "HOLDING1"}, {2, "xHOLDINGx"}, {3, "ABC_DB"}, {9, "B"}, {7, "A"}},
         7},
        {"the markers are case-sensitive and ROOTPAGE must be exact",
         {{5, "ROOTPAGEx"}, {4, "rootpage"}, {3, "holding"}, {2, "X_db"}, {6, "HOLDING"}},
         2},
        {"only holding and _DB groups", {{1, "HOLDING"}, {2, "X_DB"}}, 0},
    };
    for (const Case& c : cases) {
        test::TempHome home;
        std::vector<Item> items;
        for (const auto& [id, uuid] : c.groups) {
            items.push_back({id, text(uuid), kGroup, 0});
            items.push_back({id + 100, text("page"), kPage, id});
            items.push_back({id + 200, text("app"), kApp, id + 100, 0, null,
                             QStringLiteral("com.root.%1").arg(id)});
        }
        writeLaunchpad(home.file("db"), items);
        ImportError error;
        const auto layout = import(home.file("db"), &error);
        if (c.root == 0) {
            EXPECT_FALSE(layout) << c.label;
            EXPECT_EQ(error, ImportError::noRoot()) << c.label;
            // The database was closed: the folder can be removed and re-made.
            EXPECT_TRUE(QFile::remove(home.file("db")));
            continue;
        }
        ASSERT_TRUE(layout) << c.label;
        const QString id = QStringLiteral("com.root.%1").arg(c.root);
        EXPECT_EQ(*layout, (Layout{{{app(id, id)}}})) << c.label;
    }
}

TEST(LaunchpadImporterTest, AnEmptyRootGivesNoPages) {
    test::TempHome home;
    writeLaunchpad(home.file("db"), {{1, text("ROOTPAGE"), kGroup, 0},
                                     {2, text("p"), kPage, 1},
                                     {3, text("f"), kFolder, 2, 0, text("F")},
                                     {4, text("fp"), kPage, 3}});
    const auto layout = import(home.file("db"));
    ASSERT_TRUE(layout);
    EXPECT_TRUE(layout->pages.empty());
}

TEST(LaunchpadImporterTest, ReportsFilesThatAreNoLaunchpadDatabase) {
    test::TempHome home;
    const QString missing = home.file("missing/db");
    ImportError error;
    EXPECT_FALSE(import(missing, &error));
    EXPECT_EQ(error, ImportError::notFound(missing));

    const struct {
        const char* label;
        QByteArray bytes;
        QString sql; // when set, a database with this schema instead
        QString message;
    } cases[] = {
        {"zero-byte file", "", {}, "no such table: items"},
        {"text file", QByteArray("just some text\n").repeated(100), {}, "file is not a database"},
        {"other tables", {}, "CREATE TABLE other (x INTEGER)", "no such table: items"},
        {"column missing",
         {},
         "CREATE TABLE items (uuid, type, parent_id, ordering);"
         "CREATE TABLE apps (item_id, title); CREATE TABLE groups (item_id, title)",
         "no such column: a.bundleid"},
    };
    for (const auto& c : cases) {
        const QString path = home.file(QStringLiteral("case-%1").arg(c.label));
        if (c.sql.isEmpty()) {
            ASSERT_TRUE(FileIO::writeAtomically(path, c.bytes));
        } else {
            test::SqliteFixture(path).exec(c.sql);
        }
        ImportError e;
        EXPECT_FALSE(import(path, &e)) << c.label;
        EXPECT_EQ(e, ImportError::unreadable(c.message)) << c.label;
    }
}

TEST(LaunchpadImporterTest, AStepThatFailsIsAnErrorNotAShorterLayout) {
    test::TempHome home;
    const QString path = home.file("db");
    std::vector<Item> items{{1, text("ROOTPAGE"), kGroup, 0}, {2, text("p"), kPage, 1}};
    for (int i = 0; i < 400; ++i)
        items.push_back({100 + i, QString(200, QChar('a' + i % 26)), kApp, 2, i, null,
                         QStringLiteral("com.example.app%1").arg(i)});
    {
        test::SqliteFixture db(path);
        db.exec("PRAGMA page_size = 1024");
    }
    writeLaunchpad(path, items);
    ASSERT_TRUE(import(path)); // sound before the damage

    // Damage the last pages: the schema and the first rows still read.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const qint64 size = file.size();
    ASSERT_GT(size, 40 * 1024);
    file.seek(size - 8 * 1024);
    file.write(QByteArray(8 * 1024, '\xA5'));
    file.close();

    ImportError error;
    EXPECT_FALSE(import(path, &error));
    EXPECT_EQ(error, ImportError::unreadable("database disk image is malformed"));
}

TEST(LaunchpadImporterTest, OpensExactlyTheChosenFileWhateverItsName) {
    EXPECT_EQ(ReadOnlyDatabase::uri("/a/b?c#d%e f"),
              QByteArray("file:/a/b%3Fc%23d%25e f?mode=ro&immutable=1"));

    // Each chosen name, left unescaped in a URI, would name the decoy (and
    // for the first with a read-write mode).
    const struct {
        const char* chosen;
        const char* decoy;
    } cases[] = {
        {"lp?mode=rw.db", "lp"}, {"lp?x=1.db", "lp"},  {"lp#frag.db", "lp"},
        {"lp%41.db", "lpA.db"},  {"lp%2e%2e", "lp.."},
    };
    for (const auto& c : cases) {
        test::TempHome home;
        const auto write = [&](const QString& path, const QString& bundleID) {
            writeLaunchpad(path, {{1, text("ROOTPAGE"), kGroup, 0},
                                  {2, text("p"), kPage, 1},
                                  {3, text("a"), kApp, 2, 0, null, bundleID}});
        };
        write(home.file(c.chosen), "com.example.chosen");
        write(home.file(c.decoy), "com.example.decoy");
        ImportError error;
        const auto layout = import(home.file(c.chosen), &error);
        EXPECT_EQ(layout.value_or(Layout{}),
                  (Layout{{{app("com.example.chosen", "com.example.chosen")}}}))
            << c.chosen << ": " << error.description().toStdString();
    }
}

TEST(LaunchpadImporterTest, NestingIsBounded) {
    test::TempHome home;
    // A folder chain far deeper than any real grid, an app on every page.
    std::vector<Item> items{{1, text("ROOTPAGE"), kGroup, 0}, {2, text("p"), kPage, 1}};
    qint64 page = 2;
    for (int level = 0; level < 500; ++level) {
        const qint64 f = 10 + 3 * level;
        items.push_back({f, text("f"), kFolder, page, 1, text("F")});
        items.push_back({f + 1, text("p"), kPage, f, 0});
        items.push_back(
            {f + 2, text("a"), kApp, page, 0, null, QStringLiteral("com.example.l%1").arg(level)});
        page = f + 1;
    }
    writeLaunchpad(home.file("db"), items);
    const auto layout = import(home.file("db"));
    ASSERT_TRUE(layout);
    int depth = 0;
    const LayoutPage* current = &layout->pages.at(0);
    while (current->size() == 2 && current->at(1).asFolder()) {
        ++depth;
        current = &current->at(1).asFolder()->pages.at(0);
    }
    EXPECT_EQ(depth, LaunchpadImporter::kMaxFolderDepth);
    EXPECT_EQ(layout->appCount(), LaunchpadImporter::kMaxFolderDepth + 1);
}

namespace {

/// Rows of a chain of `levels` folders, each on the page above, with an app
/// on every page: the root is 1, its page 2, folder n's page is 100 + n.
std::vector<LaunchpadImporter::Row> folderChainRows(int levels) {
    using Row = LaunchpadImporter::Row;
    std::vector<Row> rows{{1, "ROOTPAGE", kGroup, 0, 0, {}, {}}, {2, "p", kPage, 1, 0, {}, {}}};
    qint64 page = 2;
    for (int n = 1; n <= levels; ++n) {
        rows.push_back({1000 + n, "a", kApp, page, 0, QStringLiteral("A%1").arg(n),
                        QStringLiteral("com.example.a%1").arg(n)});
        rows.push_back({n + 10, "f", kFolder, page, 1, QStringLiteral("F%1").arg(n), {}});
        rows.push_back({100 + n, "p", kPage, n + 10, 0, {}, {}});
        page = 100 + n;
    }
    return rows;
}

} // namespace

TEST(LaunchpadImporterTest, RepeatedRowsPlaceEachItemOnce) {
    // Rows that repeat an id (a table whose rowid is a column of its own, a
    // joined table holding an item twice) multiplied every folder level and
    // made a small database run out of time or memory; an id counts once,
    // from its first row.
    constexpr int kLevels = 30;
    const auto expected = LaunchpadImporter::layoutFromRows(folderChainRows(kLevels));
    ASSERT_TRUE(expected);
    ASSERT_EQ(expected->appCount(), kLevels);

    auto tripled = folderChainRows(kLevels);
    const auto once = tripled;
    for (int copy = 0; copy < 2; ++copy)
        tripled.insert(tripled.end(), once.begin(), once.end());
    EXPECT_EQ(LaunchpadImporter::layoutFromRows(tripled), expected);

    // The same folder and page listed again under another parent stay where
    // their first row puts them, and a later row cannot close a loop.
    auto elsewhere = folderChainRows(kLevels);
    elsewhere.push_back({11, "f", kFolder, 100 + kLevels, 5, QStringLiteral("Again"), {}});
    elsewhere.push_back({101, "p", kPage, 11 + kLevels, 0, {}, {}});
    elsewhere.push_back({2, "p", kPage, 11, 0, {}, {}});
    EXPECT_EQ(LaunchpadImporter::layoutFromRows(elsewhere), expected);

    // The same through a database file: its groups and apps tables lack a
    // key and hold every folder, page and app twice, so the join doubles
    // each of them.
    test::TempHome home;
    const QString path = home.file("db");
    {
        test::SqliteFixture db(path);
        db.exec("CREATE TABLE items (rowid INTEGER PRIMARY KEY, uuid VARCHAR, flags INTEGER, "
                "type INTEGER, parent_id INTEGER NOT NULL, ordering INTEGER);"
                "CREATE TABLE apps (item_id INTEGER, title VARCHAR, bundleid VARCHAR);"
                "CREATE TABLE groups (item_id INTEGER, title VARCHAR);"
                "BEGIN");
        for (const auto& row : folderChainRows(kLevels)) {
            test::launchpad::insertItem(db, row.id, row.uuid, row.type, row.parent, row.ordering);
            for (int copy = 0; copy < 2; ++copy) {
                if (row.type == kApp)
                    test::launchpad::insertApp(db, row.id, *row.title, *row.bundleID);
                else
                    test::launchpad::insertGroup(db, row.id, row.title.value_or(QString()));
            }
        }
        db.exec("COMMIT");
    }
    ImportError error;
    const auto imported = import(path, &error);
    ASSERT_TRUE(imported) << error.description().toStdString();
    EXPECT_EQ(*imported, *expected);
}

TEST(LaunchpadImporterTest, DefaultDatabaseIsInThePerUserFolder) {
    test::TempHome home;
    EXPECT_FALSE(LaunchpadImporter::defaultDatabaseURL());

    const QString folder = home.systemRoot() + "/private/var/folders/zz/x1y2_z3/0";
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto url = LaunchpadImporter::defaultDatabaseURL();
    ASSERT_TRUE(url);
    EXPECT_EQ(*url, folder + "/com.apple.dock.launchpad/db/db");

    ImportError error;
    EXPECT_FALSE(import(*url, &error));
    EXPECT_EQ(error, ImportError::notFound(*url));
}
