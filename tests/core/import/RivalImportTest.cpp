/*
 * Checks the importer that turns other launchers' saved layouts into a Layout, from a single text
 * (resolve) through nested JSON or property-list values (extract) to files, folders, an SQLite
 * store and the locations of a named source. Apart from the last test, app paths are resolved
 * through the local lookup function, so only the paths in its fixed table count as installed.
 * Results are compared as whole layouts, so page order, item order and folder titles all matter.
 * Tests that touch the disk work in a TempHome of their own and write their files before the
 * import call that should find them. Failures come back as an empty optional plus an ImportError
 * filled through a pointer.
 */
#include "core/import/RivalImport.h"

#include "core/base/FileIO.h"
#include "core/base/Json.h"
#include "core/formats/PropertyList.h"
#include "support/ArchiveFixtures.h"
#include "support/FixtureBundles.h"
#include "support/LayoutPrint.h"
#include "support/SqliteFixture.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace velmora;
using RivalImport::ImportError;
using RivalImport::Source;

namespace velmora {
namespace RivalImport {
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of
// ImportError. A failed comparison then shows the error's description instead of its raw bytes.
inline void PrintTo(const ImportError& error, std::ostream* os) {
    *os << error.description().toStdString();
}
} // namespace RivalImport
} // namespace velmora

namespace {

/// The apps "installed" for the tests that do not read real bundles.
std::optional<QString> lookup(const QString& path) {
    // Paths are matched as exact texts, so Pixel is listed both with and without the trailing
    // slash that a file URL may leave. The space in "Notes Pro.app" lets the tests tell whether
    // "%20" in a URL was decoded.
    static const QHash<QString, QString> installed{
        {"/Applications/Pixel.app", "com.example.pixel"},
        {"/Applications/Pixel.app/", "com.example.pixel"},
        {"/Applications/Tool.app", "com.example.tool"},
        {"/Applications/Notes Pro.app", "com.example.notes"},
    };
    // A path outside the table, such as /Applications/Missing.app, gives nullopt and so counts as
    // not installed.
    const auto it = installed.constFind(path);
    return it == installed.cend() ? std::nullopt : std::optional<QString>(*it);
}

// The ID is passed for both arguments, so an expected layout names an app by its bundle ID alone.
LayoutItem app(const QString& id) {
    return LayoutItem::app(id, id);
}
LayoutItem folder(const QString& title, LayoutPage apps) {
    return LayoutItem::folder(title, {std::move(apps)});
}

// A text that does not parse is recorded as a failure here and becomes an invalid QVariant, so the
// remaining cases of the calling test still run.
QVariant json(const char* text) {
    const auto value = Json::parse(QByteArray(text));
    EXPECT_TRUE(value) << text;
    return value ? value->toVariant() : QVariant();
}

// The assertion leaves only this helper, not the calling test, which goes on but is marked as
// failed. Callers pass paths in folders that do not exist yet, such as a/sub/.hidden, and rely on
// writeAtomically to create them.
void writeFile(const QString& path, const QByteArray& data) {
    ASSERT_TRUE(FileIO::writeAtomically(path, data)) << path.toStdString();
}

// A value that cannot be serialized gives empty bytes; nothing is reported here, so it only shows
// in what the caller then reads.
QByteArray plist(const QVariant& value, PropertyList::Format format) {
    return PropertyList::serialize(value, format).value_or(QByteArray());
}

// Each string is stored in the archive first and the array then holds only the references, so
// their order is the order in which the decoded list must come back. The class names run from the
// most derived class to the root.
QByteArray keyedArchive(const QStringList& strings) {
    test::ArchiveBuilder b;
    QList<PlistUid> refs;
    for (const QString& s : strings)
        refs.append(b.string(s));
    return b.build(b.array(refs, {"NSMutableArray", "NSArray", "NSObject"}));
}

// The error pointer may be left out by callers that only look at the layout.
std::optional<Layout> importFile(const QString& path, ImportError* error = nullptr) {
    return RivalImport::importFile(path, lookup, error);
}

} // namespace

TEST(RivalImportTest, SourcesCandidatesAndDetection) {
    QStringList names;
    for (const Source s : RivalImport::allSources()) {
        names << RivalImport::rawValue(s);
        // The round trip proves that no two sources share a raw value, since a shared one could
        // map back to only one of them.
        EXPECT_EQ(RivalImport::sourceFromRawValue(RivalImport::rawValue(s)), s);
    }
    EXPECT_EQ(names, QStringList({"LaunchNext", "LaunchOS", "Launchie", "AppGrid", "BuhoLaunchpad",
                                  "LaunchMe"}));
    // Raw values match exactly: neither another case ("launchnext") nor a shortened name ("Buho"
    // for "BuhoLaunchpad") is accepted.
    EXPECT_FALSE(RivalImport::sourceFromRawValue("launchnext"));
    EXPECT_FALSE(RivalImport::sourceFromRawValue("Buho"));

    // A source may have several locations, and their order is part of the expected result.
    EXPECT_EQ(RivalImport::candidates(Source::launchie, "/Users/me"),
              QStringList({"/Users/me/Library/Application Support/Launchie",
                           "/Users/me/Library/Containers/com.launchie.app/Data/Library/"
                           "Application Support"}));
    EXPECT_EQ(RivalImport::candidates(Source::launchNext, "/Users/me"),
              QStringList({"/Users/me/Library/Application Support/LaunchNext/Data.store"}));

    // A fresh home holds none of the locations, so nothing is detected until the folders and the
    // file below are made.
    test::TempHome home;
    EXPECT_TRUE(RivalImport::detected(home.path()).empty());
    // Only Launchie's second location; an AppGrid folder with no layout; the
    // LaunchNext store file.
    ASSERT_TRUE(QDir().mkpath(home.file("Library/Containers/com.launchie.app/Data/Library/"
                                        "Application Support")));
    ASSERT_TRUE(QDir().mkpath(home.file("Library/Application Support/AppGrid")));
    // One byte is no usable store, yet the source is detected below: detection asks whether the
    // location exists, not whether it can be imported.
    writeFile(home.file("Library/Application Support/LaunchNext/Data.store"), "x");
    // Launchie's folder was made first but LaunchNext is listed first: the result follows the
    // order of allSources, not the order on disk.
    EXPECT_EQ(RivalImport::detected(home.path()),
              (std::vector<Source>{Source::launchNext, Source::launchie, Source::appGrid}));
}

TEST(RivalImportTest, Resolve) {
    // A bundle ID needs at least three non-empty parts of ASCII letters, digits and hyphens:
    // "com.example" has two parts, "com..example" an empty one, and the underscore and the "ä" are
    // refused. No-break and em spaces around it are trimmed, but a line break is not. Paths and
    // file URLs go through the lookup instead, where the URL is decoded first: "Notes%20Pro.app"
    // becomes "Notes Pro.app" and is found.
    const struct {
        QString text;
        std::optional<QString> expected;
    } cases[] = {
        {"com.example.one", "com.example.one"},
        {" \tcom.example.one\u00A0\u2003", "com.example.one"},
        {"com.example.one\n", std::nullopt}, // line breaks are not trimmed
        {"com.example", std::nullopt},
        {"com.ex_ample.one", std::nullopt},
        {"com.exämple.one", std::nullopt},
        {"a-1.b-2.c-3.d", "a-1.b-2.c-3.d"},
        {"com..example", std::nullopt},
        {"word", std::nullopt},
        {"", std::nullopt},
        {"/Applications/Pixel.app", "com.example.pixel"},
        {"/Applications/Pixel.app/", "com.example.pixel"},
        {"/Applications/Missing.app", std::nullopt},
        {"file:///Applications/Pixel.app/", "com.example.pixel"},
        {"file:///Applications/Notes%20Pro.app", "com.example.notes"},
        {"file://localhost/Applications/Tool.app", "com.example.tool"},
        {"file:///Applications/Notes Pro.app", std::nullopt}, // not a valid URL
        {"/Applications/Pixel.application", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RivalImport::resolve(c.text, lookup), c.expected) << c.text.toStdString();
}

TEST(RivalImportTest, ExtractKeepsTheListWithTheMostApps) {
    // Lists compete by the apps they yield: in the two-array case three stand against five, so "b"
    // wins, while two lists of one app each leave the first in place. A list holding one folder of
    // three apps is kept over that folder's own list. Key priority is the importer's, not the
    // file's: the numeric "name" is passed over and "title" beats "label", although "label" is
    // written first. For contents, "apps" gives nothing, "items" gives com.a.b, and "children" is
    // then left out.
    const struct {
        const char* label;
        const char* json;
        LayoutPage expected;
    } cases[] = {
        {"texts: a bundle ID, an installed app, a word",
         R"(["com.example.one", "/Applications/Pixel.app", "word"])",
         {app("com.example.one"), app("com.example.pixel")}},
        {"the first app key that resolves",
         R"([{"bundleIdentifier": "not valid", "path": "/Applications/Pixel.app"}])",
         {app("com.example.pixel")}},
        {"a URL key", R"([{"url": "file:///Applications/Tool.app"}])", {app("com.example.tool")}},
        {"a folder with a title and children",
         R"([{"title": "Work", "children": ["/Applications/Pixel.app", "/Applications/Tool.app"]}])",
         {folder("Work", {app("com.example.pixel"), app("com.example.tool")})}},
        {"a folder of unresolvable apps is skipped",
         R"([{"apps": ["nope", "/Applications/Missing.app"]}, "com.example.one"])",
         {app("com.example.one")}},
        {"a folder without a name",
         R"([{"items": [{"bundleID": "com.a.b"}]}])",
         {folder("Folder", {app("com.a.b")})}},
        {"name keys in order, texts only",
         R"([{"name": 5, "label": "L", "title": "T", "apps": ["com.a.b"]}])",
         {folder("T", {app("com.a.b")})}},
        {"content keys in order until one gives an app",
         R"([{"apps": ["junk"], "items": ["com.a.b"], "children": ["com.c.d"]}])",
         {folder("Folder", {app("com.a.b")})}},
        {"the larger of two arrays",
         R"({"a": ["com.a.b.1", "com.a.b.2", "com.a.b.3"],
             "b": ["com.x.y.1", "com.x.y.2", "com.x.y.3", "com.x.y.4", "com.x.y.5"]})",
         {app("com.x.y.1"), app("com.x.y.2"), app("com.x.y.3"), app("com.x.y.4"),
          app("com.x.y.5")}},
        {"a folder's own list does not replace the outer list",
         R"([{"name": "F", "apps": ["com.a.b.1", "com.a.b.2", "com.a.b.3"]}])",
         {folder("F", {app("com.a.b.1"), app("com.a.b.2"), app("com.a.b.3")})}},
        {"of two equal lists the first visited stays",
         R"({"pages": [["com.a.b.c"], ["com.x.y.z"]]})",
         {app("com.a.b.c")}},
        {"nothing qualifies", R"({"apps": [1, 2.5, true, null, {"x": "y"}]})", {}},
    };
    // The label goes into the failure message, because the layouts alone would not tell which case
    // failed.
    for (const auto& c : cases)
        EXPECT_EQ(RivalImport::extract(json(c.json), lookup), c.expected) << c.label;
}

TEST(RivalImportTest, ImportsFilesAndFolders) {
    test::TempHome home;
    const QString dir = home.path();
    writeFile(dir + "/export.json", R"({"apps": ["com.example.one", "/Applications/Tool.app"]})");
    // Mixes a folder with a bare bundle ID, so the test covers both kinds of item and their order
    // in one list.
    const QVariantList folderList{
        QVariantMap{{"title", "Tools"}, {"apps", QVariantList{"/Applications/Tool.app"}}},
        "com.example.two"};
    writeFile(dir + "/backup.plist", plist(folderList, PropertyList::Format::Binary));
    // The same list in the old text form of property lists.
    writeFile(dir + "/old.plist",
              "( { title = Tools; apps = (\"/Applications/Tool.app\"); }, com.example.two )");
    writeFile(dir + "/notes.txt", "neither JSON nor a property list");
    // Valid JSON without any app, which has to be told apart from a file that cannot be parsed at
    // all.
    writeFile(dir + "/empty.json", R"({"settings": {"columns": 7}})");

    // Apps found in one list land together on a single page.
    EXPECT_EQ(importFile(dir + "/export.json"),
              (Layout{{{app("com.example.one"), app("com.example.tool")}}}));
    EXPECT_EQ(importFile(dir + "/backup.plist"),
              (Layout{{{folder("Tools", {app("com.example.tool")}), app("com.example.two")}}}));
    EXPECT_EQ(importFile(dir + "/old.plist"),
              (Layout{{{folder("Tools", {app("com.example.tool")}), app("com.example.two")}}}));

    // Unparsable content is reported with the bare file name, not the full path. Content that
    // parses but holds no app is nothingFound.
    const struct {
        const char* file;
        ImportError error;
    } failures[] = {
        {"notes.txt", ImportError::unreadable("notes.txt")},
        {"empty.json", ImportError::nothingFound()},
    };
    for (const auto& f : failures) {
        // A new error for each case, so that one left over from the case before cannot satisfy the
        // comparison.
        ImportError error;
        EXPECT_FALSE(importFile(dir + "/" + f.file, &error)) << f.file;
        EXPECT_EQ(error, f.error) << f.file;
    }
    ImportError error;
    EXPECT_FALSE(importFile(dir + "/missing.json", &error));
    // Only the kind of error is checked. The description is printed on failure, since the detail
    // it carries is not compared.
    EXPECT_TRUE(std::holds_alternative<ImportError::FileError>(error.value))
        << error.description().toStdString();

    // A folder: the largest file first; the first with an app wins.
    const QString a = dir + "/a";
    // The padding makes this the largest file, so it is tried first. It holds no app, so the
    // import has to go on to the small property list, which lies in a hidden subfolder.
    writeFile(a + "/big.json", "{\"padding\": \"" + QByteArray(20000, 'x') + "\"}");
    writeFile(a + "/sub/.hidden/small.plist",
              plist(QVariantList{"com.example.small"}, PropertyList::Format::Xml));
    EXPECT_EQ(importFile(a), (Layout{{{app("com.example.small")}}}));

    const QString b = dir + "/b";
    // The string of 2,000 spaces resolves to no app and only adds size, which puts this file ahead
    // of small.launchie. The upper-case name shows that the extension is matched without regard to
    // case. bigger.txt is larger still, but a .txt file is not taken from a folder.
    writeFile(b + "/LAYOUT.JSON", "[\"com.example.upper\", \"" + QByteArray(2000, ' ') + "\"]");
    writeFile(b + "/small.launchie", R"(["com.example.small"])");
    writeFile(b + "/bigger.txt", "[\"com.example.text\", \"" + QByteArray(9000, ' ') + "\"]");
    EXPECT_EQ(importFile(b), (Layout{{{app("com.example.upper")}}}));

    ASSERT_TRUE(QDir().mkpath(dir + "/c"));
    // The error variable still holds the FileError from the missing file, so the check below also
    // proves that a failed import overwrites it.
    EXPECT_FALSE(importFile(dir + "/c", &error));
    EXPECT_EQ(error, ImportError::nothingFound());
}

TEST(RivalImportTest, HostileFilesAndFolders) {
    test::TempHome home;
    const QString dir = home.path();

    // Deep nesting: a list of apps 30 levels down is found, 100 levels down
    // it is beyond the walk, and 100,000 levels do not bring anything down.
    const auto nested = [](int depth) {
        // nested(2), for example, gives [["com.example.deep"]].
        return QByteArray(depth, '[') + "\"com.example.deep\"" + QByteArray(depth, ']');
    };
    writeFile(dir + "/deep30.json", nested(30));
    writeFile(dir + "/deep100.json", nested(100));
    writeFile(dir + "/deep100k.json", nested(100000));
    EXPECT_EQ(importFile(dir + "/deep30.json"), (Layout{{{app("com.example.deep")}}}));
    ImportError error;
    EXPECT_FALSE(importFile(dir + "/deep100.json", &error));
    // nothingFound rather than unreadable: 100 levels still parse, and it is the search for apps
    // that stops before reaching the list.
    EXPECT_EQ(error, ImportError::nothingFound());
    // Only the failure itself is checked here, not its kind, unlike at 100 levels.
    EXPECT_FALSE(importFile(dir + "/deep100k.json"));

    // A file over the size cap is not read (a sparse file: no disk used).
    const QString huge = dir + "/huge/huge.json";
    // QFile::open does not create missing folders, so the folder has to exist first.
    ASSERT_TRUE(QDir().mkpath(dir + "/huge"));
    {
        // The inner scope closes the file, which flushes it, before the import below opens it.
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[\"com.example.huge\",\"");
        // One byte over the cap, the smallest size that must be refused. resize extends the file
        // without writing data.
        ASSERT_TRUE(f.resize(RivalImport::kMaxFileBytes + 1));
    }
    EXPECT_FALSE(importFile(huge, &error));
    EXPECT_TRUE(std::holds_alternative<ImportError::FileError>(error.value))
        << error.description().toStdString();
    writeFile(dir + "/huge/small.json", R"(["com.example.small"])");
    // Chosen directly, the oversized file is an error; inside a folder it is only passed over, and
    // the small file next to it still gives the layout.
    EXPECT_EQ(importFile(dir + "/huge"), (Layout{{{app("com.example.small")}}}));

    // Links: nothing is read through a link that leaves the chosen folder.
    const QString outside = dir + "/outside";
    // A layout that would import without trouble, so the failure below can only mean that none of
    // the links was followed.
    writeFile(outside + "/apps.json", R"(["com.example.outside"])");
    const QString chosen = dir + "/chosen";
    ASSERT_TRUE(QDir().mkpath(chosen + "/real"));
    // Three ways out of the folder: an absolute link to a file, a link to a whole folder, and a
    // relative link. The last is resolved from chosen/real, where ../../outside leads back to the
    // outside folder.
    ASSERT_TRUE(QFile::link(outside + "/apps.json", chosen + "/escape.json"));
    ASSERT_TRUE(QFile::link(outside, chosen + "/escape-folder"));
    ASSERT_TRUE(QFile::link("../../outside/apps.json", chosen + "/real/relative.json"));
    EXPECT_FALSE(importFile(chosen, &error));
    EXPECT_EQ(error, ImportError::nothingFound());
    // A link to a file inside the folder is read (its target's own name is
    // not one the walk takes, so only the link can give the layout).
    writeFile(chosen + "/real/inside.data", R"(["com.example.inside"])");
    ASSERT_TRUE(QFile::link(chosen + "/real/inside.data", chosen + "/link-inside.json"));
    // The links that leave the folder are still in place, so they must be skipped without stopping
    // the walk before it reaches the good one.
    EXPECT_EQ(importFile(chosen), (Layout{{{app("com.example.inside")}}}));

    // Folder depth: a file 70 levels down is not listed, 10 levels down it is.
    QString deep = dir + "/levels";
    for (int i = 0; i < 70; ++i)
        deep += "/d";
    writeFile(deep + "/apps.json", R"(["com.example.deep"])");
    EXPECT_FALSE(importFile(dir + "/levels"));
    // Lies on the same chain of "d" folders as the file at the bottom, which stays there and must
    // not disturb this import.
    writeFile(dir + "/levels/d/d/d/d/d/d/d/d/d/apps.json", R"(["com.example.ten"])");
    EXPECT_EQ(importFile(dir + "/levels"), (Layout{{{app("com.example.ten")}}}));
}

TEST(RivalImportTest, DecodeStringArray) {
    const QStringList paths{"/Applications/Pixel.app", "/Applications/Tool.app"};
    // The list is decoded whole or not at all: a single number among the texts gives an empty
    // result, whereas extract skips such an element and keeps the rest. Dictionaries, unreadable
    // bytes and empty data give an empty list too. In the text form a trailing comma and an
    // unquoted path are accepted. The escape "\x02" ends before the "g" of "garbage", which is not
    // a hexadecimal digit.
    const struct {
        const char* label;
        QByteArray data;
        QStringList expected;
    } cases[] = {
        {"keyed archive", keyedArchive(paths), paths},
        {"binary property list",
         plist(QVariantList{paths[0], paths[1]}, PropertyList::Format::Binary), paths},
        {"XML property list", plist(QVariantList{paths[0]}, PropertyList::Format::Xml), {paths[0]}},
        {"JSON", R"(["/Applications/Pixel.app", "/Applications/Tool.app"])", paths},
        {"text property list", R"(( "/Applications/Pixel.app", /Applications/Tool.app, ))", paths},
        {"text property-list dictionary", "{ a = b; }", {}},
        {"JSON with a number", R"(["/Applications/Pixel.app", 3])", {}},
        {"property list with a number",
         plist(QVariantList{paths[0], 3}, PropertyList::Format::Xml),
         {}},
        {"property-list dictionary",
         plist(QVariantMap{{"a", "b"}}, PropertyList::Format::Binary),
         {}},
        {"JSON object", R"({"a": "b"})", {}},
        {"garbage", "\x01\x02garbage", {}},
        {"empty", "", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RivalImport::decodeStringArray(c.data), c.expected) << c.label;

    // Placed after the cases that need no files, so those are checked first.
    VELMORA_REQUIRE_REALDATA();
    const auto real = FileIO::read(test::realDataFile(
        "nskeyedarchiver/swift-corelibs-foundation_NSKeyedUnarchiver-ArrayTest.plist"));
    ASSERT_TRUE(real);
    // The repeated "baa" shows that duplicates are kept and that the order is that of the archive.
    EXPECT_EQ(RivalImport::decodeStringArray(*real), QStringList({"baa", "baa", "black", "sheep"}));
    // An ordered set is not an array: it does not decode as a list of texts.
    const auto set = FileIO::read(test::realDataFile(
        "nskeyedarchiver/swift-corelibs-foundation_NSKeyedUnarchiver-OrderedSetTest.plist"));
    ASSERT_TRUE(set);
    EXPECT_TRUE(RivalImport::decodeStringArray(*set).isEmpty());
}

namespace {

// One row of the store's table, in the column order of the INSERT below. The fields are QVariants
// so that a row can leave a column NULL.
struct StoreRow {
    QVariant page, position, kind, path, folderName, paths;
};

// Creates a store with the table the importer queries. Z_PK is an INTEGER PRIMARY KEY, so SQLite
// numbers the rows in the order of insertion, while Z_ENT and Z_OPT stay NULL.
void writeStore(const QString& path, const std::vector<StoreRow>& rows) {
    // SQLite creates the database file but not the folders above it.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    test::SqliteFixture db(path);
    db.exec("CREATE TABLE ZPAGEENTRYDATA (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, "
            "ZPAGEINDEX INTEGER, ZPOSITION INTEGER, ZKIND VARCHAR, ZAPPPATH VARCHAR, "
            "ZFOLDERNAME VARCHAR, ZAPPPATHS BLOB)");
    for (const StoreRow& r : rows)
        db.run("INSERT INTO ZPAGEENTRYDATA (ZPAGEINDEX, ZPOSITION, ZKIND, ZAPPPATH, ZFOLDERNAME, "
               "ZAPPPATHS) VALUES (?, ?, ?, ?, ?, ?)",
               {r.page, r.position, r.kind, r.path, r.folderName, r.paths});
}

// An invalid QVariant, used in the rows below for a column without a value.
const QVariant null;

} // namespace

TEST(RivalImportTest, ReadsTheLaunchNextStore) {
    test::TempHome home;
    const QString store = home.file("Library/Application Support/LaunchNext/Data.store");
    const QString pixel = "/Applications/Pixel.app", tool = "/Applications/Tool.app",
                  notes = "/Applications/Notes Pro.app", missing = "/Applications/Missing.app";
    // The rows are out of order on purpose, so the result proves sorting by page and then by
    // position. On page 0 only positions 0 and 1 survive: the others have an unknown or missing
    // kind ("App" is not "app"), no path, no paths blob, or only apps that are not installed. Page
    // 3 loses its single app and disappears, so pages 0, 2 and 5 become three adjacent pages. The
    // folders' paths come as JSON, a binary property list and a keyed archive.
    writeStore(store,
               {
                   {5, 0, "app", notes, null, null},
                   {2, 1, "folder", null, null, QString(R"(["/Applications/Tool.app"])").toUtf8()},
                   {2, 0, "folder", null, "Plist",
                    plist(QVariantList{pixel, missing, tool}, PropertyList::Format::Binary)},
                   {0, 1, "folder", null, "Archive", keyedArchive({tool, pixel})},
                   {0, 0, "app", pixel, null, null},
                   {0, 2, "widget", pixel, null, null},
                   {0, 3, null, pixel, null, null},
                   {0, 4, "folder", null, "Gone", keyedArchive({missing})},
                   {0, 5, "folder", null, "No blob", null},
                   {0, 6, "app", null, null, null},
                   {0, 7, "app", missing, null, null},
                   {3, 0, "app", missing, null, null},
                   {0, 8, "App", tool, null, null},
               });
    ImportError error;
    const auto layout = RivalImport::launchNext(store, lookup, &error);
    ASSERT_TRUE(layout) << error.description().toStdString();
    // In "Plist" the missing app drops out between the other two, which keep their order. The
    // folder stored without a name is titled "Folder".
    const Layout expected{{
        {app("com.example.pixel"),
         folder("Archive", {app("com.example.tool"), app("com.example.pixel")})},
        {folder("Plist", {app("com.example.pixel"), app("com.example.tool")}),
         folder("Folder", {app("com.example.tool")})},
        {app("com.example.notes")},
    }};
    EXPECT_EQ(*layout, expected);
    // The same store reached through the home folder, which must give the same layout as reading
    // it by its path.
    EXPECT_EQ(RivalImport::importLayout(Source::launchNext, home.path(), lookup), expected);
}

TEST(RivalImportTest, LaunchNextFailures) {
    test::TempHome home;
    const QString store = home.file("Library/Application Support/LaunchNext/Data.store");

    // A store that opens but holds no app: the store file is then tried as a
    // JSON or property-list file, which fails too.
    writeStore(store, {{0, 0, "app", "/Applications/Missing.app", null, null}});
    ImportError error;
    const auto empty = RivalImport::launchNext(store, lookup, &error);
    // A readable store without apps is a success with no pages here; it is importLayout that turns
    // it into nothingFound.
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->pages.empty());
    EXPECT_FALSE(RivalImport::importLayout(Source::launchNext, home.path(), lookup, &error));
    EXPECT_EQ(error, ImportError::nothingFound());

    // A case is either raw bytes or a statement that builds a real database, chosen by whether sql
    // is null. The expected messages are SQLite's own texts, passed on inside the error.
    const struct {
        const char* label;
        QByteArray bytes;
        const char* sql;
        QString message;
    } cases[] = {
        {"text file", "not a database at all, just some text..............................",
         nullptr, "file is not a database"},
        {"other schema", {}, "CREATE TABLE ZOTHER (x)", "no such table: ZPAGEENTRYDATA"},
    };
    for (const auto& c : cases) {
        // The label makes the name unique, so no case opens a file left by the one before.
        const QString path = home.file(QStringLiteral("store-%1").arg(c.label));
        if (c.sql)
            test::SqliteFixture(path).exec(c.sql);
        else
            writeFile(path, c.bytes);
        EXPECT_FALSE(RivalImport::launchNext(path, lookup, &error)) << c.label;
        EXPECT_EQ(error, ImportError::unreadable(c.message)) << c.label;
    }
    const QString missing = home.file("no-such.store");
    EXPECT_FALSE(RivalImport::launchNext(missing, lookup, &error));
    // For a store that does not exist the error carries the full path instead of a database
    // message.
    EXPECT_EQ(error, ImportError::unreadable(missing));
}

TEST(RivalImportTest, LooksUpRealBundlesUnderTheSystemRoot) {
    test::TempHome home;
    // The bundles are written below the test's system root, yet they are asked for as
    // /Applications/..., so bundleIDAtPath has to place that root in front of the path.
    const QString apps = home.systemRoot() + "/Applications";
    test::FixtureApp pixel;
    pixel.name = "Pixel";
    pixel.bundleID = "com.example.pixel";
    test::writeBundle(apps, pixel);
    test::FixtureApp noid;
    noid.name = "NoID";
    noid.bundleID = "";
    test::writeBundle(apps, noid);
    // NoID exists on disk but gives no ID, and so counts the same as a bundle that is not there.
    EXPECT_EQ(RivalImport::bundleIDAtPath("/Applications/Pixel.app"), "com.example.pixel");
    EXPECT_EQ(RivalImport::bundleIDAtPath("/Applications/NoID.app"), std::nullopt);
    EXPECT_EQ(RivalImport::bundleIDAtPath("/Applications/Missing.app"), std::nullopt);

    const QString layout = home.file("Library/Application Support/BuhoLaunchpad/layout.json");
    writeFile(layout, R"({"pages": [[{"path": "/Applications/Pixel.app"},
                                      {"path": "/Applications/NoID.app"},
                                      {"path": "/Applications/Missing.app"}]]})");
    // No lookup is passed, so the default one reads the bundles written above. Of the three paths
    // only Pixel gives an ID, and the other two leave no gap on the page.
    EXPECT_EQ(RivalImport::importLayout(Source::buho, home.path()),
              (Layout{{{app("com.example.pixel")}}}));
    ImportError error;
    // The lookup is spelled out only because the error pointer comes after it. AppGrid has no
    // folder in this home, which is reported as nothingFound and not as a file error.
    EXPECT_FALSE(RivalImport::importLayout(Source::appGrid, home.path(),
                                           RivalImport::bundleIDAtPath, &error));
    EXPECT_EQ(error, ImportError::nothingFound());
}
