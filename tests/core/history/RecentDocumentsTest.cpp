/*
 * Turns archived recent-documents lists into URLs of existing files and checks what is left out on
 * the way. RecentDocuments::urls works on the bytes: it follows the bookmarks in list order,
 * passes over missing documents and stops at the limit. RecentDocuments::list comes before it,
 * choosing a file in the folder by bundle ID and extension. The archives are built in memory,
 * while touch creates the documents under the fixture's system root, so a document has to be
 * created before a list can report it. Unexpected input gives an empty result.
 */
#include "core/history/RecentDocuments.h"

#include "core/base/FileIO.h"
#include "support/ArchiveFixtures.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace velmora;
using test::ArchiveBuilder;

namespace {

/// A recent-documents list as the system writes it: a root dictionary with
/// "items" (dictionaries with "Bookmark", "uuid" and "visibility") and
/// "properties".
QByteArray recentList(const QList<QVariant>& bookmarks) {
    // Inner values are added to the builder first and referred to by the ids it returns, so the
    // root dictionary is made last.
    ArchiveBuilder b;
    QList<PlistUid> items;
    // The items share one uuid, and the tests still expect separate documents from them, so the
    // uuid must not be used to drop duplicates.
    for (const QVariant& bookmark : bookmarks)
        items.append(
            b.stringDictionary({{"visibility", b.add(qint64(0))},
                                {"Bookmark", b.add(bookmark)},
                                {"uuid", b.string("B651A8C2-6B15-4B21-A0C0-5B440CA8ADD0")}}));
    return b.build(b.stringDictionary(
        {{"items", b.array(items)},
         {"properties", b.stringDictionary({{"MaxAmount", b.add(qint64(10))}})}}));
}

QByteArray bookmarkTo(const QString& macPath) {
    // The leading slash would yield an empty first component, which SkipEmptyParts removes:
    // "/Users/me" becomes "Users" and "me".
    return test::makeBookmark(macPath.split('/', Qt::SkipEmptyParts));
}

/// Creates a file at a system path under the fixture root and gives its URL.
QUrl touch(const test::TempHome& home, const QString& macPath) {
    // A bookmark holds macPath without the fixture's prefix, but the URL returned here has it.
    // Equal URLs therefore show that the lookup went through the system root.
    const QString path = home.systemRoot() + macPath;
    EXPECT_TRUE(FileIO::writeAtomically(path, "x"));
    return QUrl::fromLocalFile(path);
}

} // namespace

TEST(RecentDocumentsTest, ListsExistingDocumentsInOrderUpToTheLimit) {
    test::TempHome home;
    const QUrl a = touch(home, "/Users/me/Documents/a.txt");
    const QUrl c = touch(home, "/Users/me/Documents/Größe c.txt");
    // gone.txt and the file on the Offline volume are not created, so the first and third
    // bookmarks drop out.
    const QByteArray list = recentList(
        {bookmarkTo("/Users/me/Documents/gone.txt"), bookmarkTo("/Users/me/Documents/a.txt"),
         bookmarkTo("/Volumes/Offline/b.txt"), bookmarkTo("/Users/me/Documents/Größe c.txt")});
    EXPECT_EQ(RecentDocuments::urls(list, 10), QList<QUrl>({a, c}));
    // The limit counts documents found, not bookmarks tried: the first bookmark leads nowhere, and
    // a.txt is still returned.
    EXPECT_EQ(RecentDocuments::urls(list, 1), QList<QUrl>{a});
    EXPECT_TRUE(RecentDocuments::urls(list, 0).isEmpty());
}

TEST(RecentDocumentsTest, FindsTheFirstListByLowerCaseBundleID) {
    test::TempHome home;
    const QString folder = RecentDocuments::folder(home.path());
    EXPECT_EQ(folder, home.path() + "/Library/Application Support/com.apple.sharedfilelist/"
                                    "com.apple.LSSharedFileList.ApplicationRecentDocuments");
    const QUrl four = touch(home, "/four.txt");
    const QUrl two = touch(home, "/two.txt");
    // Two lists exist for the same bundle ID. The "sfl4" one must win outright, without two.txt
    // from the "sfl2" list being merged in.
    EXPECT_TRUE(FileIO::writeAtomically(folder + "/com.example.app.sfl4",
                                        recentList({bookmarkTo("/four.txt")})));
    EXPECT_TRUE(FileIO::writeAtomically(folder + "/com.example.app.sfl2",
                                        recentList({bookmarkTo("/two.txt")})));
    // The list files have lower-case names, so the ID must be lowered before the file name is
    // formed.
    EXPECT_EQ(RecentDocuments::list("com.Example.App", 10, folder), QList<QUrl>{four});
    QFile::remove(folder + "/com.example.app.sfl4");
    EXPECT_EQ(RecentDocuments::list("com.example.app", 10, folder), QList<QUrl>{two});

    // An "sfl4" that exists but cannot be read hides the older lists.
    QDir().mkpath(folder + "/com.example.app.sfl4");
    EXPECT_TRUE(RecentDocuments::list("com.example.app", 10, folder).isEmpty());
    EXPECT_TRUE(RecentDocuments::list("com.example.other", 10, folder).isEmpty());

    // Bundle IDs that would leave the folder find nothing.
    EXPECT_TRUE(FileIO::writeAtomically(
        home.path() + "/Library/Application Support/com.apple.sharedfilelist/x.sfl2",
        recentList({bookmarkTo("/two.txt")})));
    // Both x.sfl2 files are good lists that name an existing document. If "../x" or "sub/x" were
    // used as a path, two.txt would come back, so an empty result shows the ID was refused.
    EXPECT_TRUE(
        FileIO::writeAtomically(folder + "/sub/x.sfl2", recentList({bookmarkTo("/two.txt")})));
    for (const char* id : {"../x", "sub/x", "..", ""})
        EXPECT_TRUE(RecentDocuments::list(id, 10, folder).isEmpty()) << id;
}

TEST(RecentDocumentsTest, UnexpectedArchivesGiveNothing) {
    test::TempHome home;
    // The document exists, so a count of 0 below comes from the archive and not from a missing
    // file.
    touch(home, "/a.txt");
    const QByteArray good = bookmarkTo("/a.txt");
    // Each call has its own builder; fill adds the objects and returns the id of the root, which
    // build then writes out.
    const auto build = [](auto&& fill) {
        ArchiveBuilder b;
        return b.build(fill(b));
    };
    const struct {
        const char* name;
        QByteArray bytes;
        qsizetype found;
    } rows[] = {
        {"a good list", recentList({good}), 1},
        {"not an archive", "bplist00", 0},
        {"root is an array", build([&](ArchiveBuilder& b) { return b.array({b.add(good)}); }), 0},
        {"no items", build([&](ArchiveBuilder& b) {
             return b.stringDictionary({{"properties", b.stringDictionary({})}});
         }),
         0},
        {"items not an array", build([&](ArchiveBuilder& b) {
             return b.stringDictionary({{"items", b.string("x")}});
         }),
         0},
        {"an item that is not a dictionary", build([&](ArchiveBuilder& b) {
             // An item of the wrong type voids the whole list, including the good bookmark before
             // it.
             return b.stringDictionary(
                 {{"items",
                   b.array({b.stringDictionary({{"Bookmark", b.add(good)}}), b.string("x")})}});
         }),
         0},
        {"an item without bookmark data", build([&](ArchiveBuilder& b) {
             // An unusable Bookmark costs just its own item: the string, the absent key and the
             // four bytes of data are skipped, and the fourth item still counts.
             return b.stringDictionary(
                 {{"items", b.array({b.stringDictionary({{"Bookmark", b.string("/a.txt")}}),
                                     b.stringDictionary({{"Name", b.string("a")}}),
                                     b.stringDictionary({{"Bookmark", b.add(QByteArray("book"))}}),
                                     b.stringDictionary({{"Bookmark", b.add(good)}})})}});
         }),
         1},
        {"a class outside the allowed list", build([&](ArchiveBuilder& b) {
             // The bookmark in this item is good, but an unlisted class under another key is
             // enough to reject the archive.
             const auto url =
                 b.object({"NSURL", "NSObject"},
                          {{"NS.base", QVariant::fromValue(PlistUid{0})},
                           {"NS.relative", QVariant::fromValue(b.string("file:///a.txt"))}});
             return b.stringDictionary(
                 {{"items",
                   b.array({b.stringDictionary({{"Bookmark", b.add(good)}, {"URL", url}})})}});
         }),
         0},
        {"allowed UUID and date objects", build([&](ArchiveBuilder& b) {
             // Unlike recentList, which writes the uuid as a string, this item holds it as an
             // object, and both forms must be accepted.
             const auto uuid =
                 b.object({"NSUUID", "NSObject"}, {{"NS.uuidbytes", QByteArray(16, 'u')}});
             const auto date = b.object({"NSDate", "NSObject"}, {{"NS.time", 1.0}});
             return b.stringDictionary(
                 {{"items", b.array({b.stringDictionary(
                                {{"Bookmark", b.add(good)}, {"uuid", uuid}, {"date", date}})})}});
         }),
         1},
        {"mutable kinds", build([&](ArchiveBuilder& b) {
             // The names run from the object's own class up to its base classes. Mutable
             // containers must be read like the plain ones.
             const auto item = b.dictionary({{b.string("Bookmark"), b.add(good)}},
                                            {"NSMutableDictionary", "NSDictionary", "NSObject"});
             return b.stringDictionary(
                 {{"items", b.array({item}, {"NSMutableArray", "NSArray", "NSObject"})}});
         }),
         1},
    };
    for (const auto& row : rows)
        EXPECT_EQ(RecentDocuments::urls(row.bytes, 10).size(), row.found) << row.name;
}

TEST(RecentDocumentsTest, ReadsARealRecentDocumentsList) {
    VELMORA_REQUIRE_REALDATA();
    test::TempHome home;
    const QString folder = RecentDocuments::folder(home.path());
    const auto bytes = FileIO::read(test::realDataFile("sfl/fq_recentdocs.sfl2"));
    ASSERT_TRUE(bytes.has_value());
    // The file gets the lower-case name, although the list is asked for as "com.apple.Preview".
    ASSERT_TRUE(FileIO::writeAtomically(folder + "/com.apple.preview.sfl2", *bytes));
    // These two documents are created at paths named by the list, since it can report none that do
    // not exist. The expected order is that of the list.
    const QUrl book = touch(home, "/Users/davidvandriessen/Desktop/book.pdf");
    const QUrl usb = touch(home, "/Volumes/Untitled/file1.txt");
    EXPECT_EQ(RecentDocuments::list("com.apple.Preview", 10, folder), QList<QUrl>({book, usb}));
    EXPECT_EQ(RecentDocuments::list("com.apple.Preview", 1, folder), QList<QUrl>{book});
}
