/*
 * Checks boards saved as named JSON files in one folder: how a name becomes a file name, which
 * files are listed, what happens to damaged files and failed saves, and how a display name becomes
 * a key. Saving, loading and removing clean the name in the same way, so any spelling that cleans
 * to the same text reaches the same file. The helpers write and read raw bytes beside
 * SavedLayouts, which lets the tests plant damage and inspect what is left on disk.
 */
#include "core/grid/SavedLayouts.h"

#include "core/base/Clock.h"
#include "core/base/StoreError.h"
#include "core/grid/BoardStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace velmora;

namespace {

Board boardOf(std::initializer_list<const char*> apps) {
    Board board;
    for (const char* app : apps)
        board.tiles.push_back(Tile::app(QString::fromUtf8(app)));
    return board;
}

// Creates missing parent folders first. A failed assertion here ends only this helper, not the
// test that called it.
void writeRaw(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// A file that cannot be opened gives the same result as an empty one.
QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace

TEST(SavedLayoutsTest, NamesAreCleanedTheSameWayEverywhere) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("SavedLayouts"));
    const SavedLayouts layouts(folder);
    EXPECT_TRUE(layouts.names().isEmpty());

    // The outer spaces are trimmed, and "/" and ":" each become "-". The folder does not exist
    // yet, so the save has to create it.
    layouts.save(boardOf({"A"}), QStringLiteral("  a/b:c  "));
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("a-b-c.json"))));
    EXPECT_EQ(layouts.load(QStringLiteral("a/b:c")).value(), boardOf({"A"}));
    EXPECT_EQ(readAll(QDir(folder).filePath(QStringLiteral("a-b-c.json"))),
              BoardStore::encoder(boardOf({"A"}).toJson()).value());

    // Nothing is left after trimming, so the name falls back to "Layout".
    layouts.save(boardOf({"B"}), QStringLiteral("   "));
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Layout.json"))));

    // Both names clean to "Work- Mac", so the second save replaces the first and the list shows
    // one entry for the two.
    layouts.save(boardOf({"C"}), QStringLiteral("Work: Mac"));
    layouts.save(boardOf({"D"}), QStringLiteral("Work- Mac"));
    EXPECT_EQ(layouts.load(QStringLiteral("Work: Mac")).value(), boardOf({"D"}));
    EXPECT_EQ(layouts.names(), (QStringList{"a-b-c", "Layout", "Work- Mac"}));

    struct Row {
        const char* in;
        const char* out;
    };
    // Tabs are trimmed but line breaks are kept. Dots stay too, yet every slash is replaced, so
    // "../../etc" becomes the name of one file inside the folder.
    const Row rows[] = {{"\tTabbed\t", "Tabbed"},
                        {"\nLine\n", "\nLine\n"},
                        {"..", ".."},
                        {"../../etc", "..-..-etc"},
                        {"", "Layout"},
                        {" \t ", "Layout"},
                        // No-break, ideographic and em spaces are white space too.
                        {"\u00a0Work\u3000", "Work"},
                        {"\u2003", "Layout"}};
    for (const Row& row : rows)
        EXPECT_EQ(SavedLayouts::cleanName(QString::fromUtf8(row.in)), QString::fromUtf8(row.out))
            << row.in;

    layouts.remove(QStringLiteral("Work: Mac"));
    EXPECT_FALSE(layouts.load(QStringLiteral("Work- Mac")).has_value());
    // Removing a layout that does not exist must pass without an exception.
    layouts.remove(QStringLiteral("Never saved"));
    EXPECT_FALSE(layouts.load(QStringLiteral("Never saved")).has_value());
}

TEST(SavedLayoutsTest, NamesListOnlyJsonFilesInStandardOrder) {
    QTemporaryDir dir;
    // The extension is matched by case, so "Work.JSON" is left out. Numbers compare by value and
    // letters without case, which puts "layout 9" before "Layout 10".
    for (const char* name : {"Layout 10.json", "layout 9.json", "notes.txt", "Work.JSON"})
        writeRaw(dir.filePath(QString::fromUtf8(name)), "{}");
    // A folder whose name ends in .json must not be listed as a layout.
    QDir().mkpath(dir.filePath(QStringLiteral("Folder.json")));
    EXPECT_EQ(SavedLayouts(dir.path()).names(), (QStringList{"layout 9", "Layout 10"}));
    EXPECT_TRUE(SavedLayouts(dir.filePath(QStringLiteral("missing"))).names().isEmpty());
}

TEST(SavedLayoutsTest, DamagedFilesLoadAsNoneAndAreSetAsideBeforeReplacing) {
    QTemporaryDir dir;
    const SavedLayouts layouts(dir.path());
    const auto clock = std::make_shared<ManualClock>(
        QDateTime::fromMSecsSinceEpoch(1700000000000LL, QTimeZone::utc()));
    const ClockScope scope(clock);
    struct Row {
        const char* name;
        QByteArray bytes;
    };
    // The rows fail at different stages: the text does not parse, a field has the wrong type, a
    // tile has an unknown key, or there is nothing to read.
    const Row rows[] = {
        {"truncated", R"({"tiles":[)"},
        {"wrong type", R"({"tiles":[],"renames":["a"]})"},
        {"unknown enum key", R"({"tiles":[{"apps":{"_0":"a"}}]})"},
        {"empty", ""},
    };
    for (const Row& row : rows) {
        const QString path = dir.filePath(QString::fromUtf8(row.name) + QStringLiteral(".json"));
        writeRaw(path, row.bytes);
        EXPECT_FALSE(layouts.load(QString::fromUtf8(row.name)).has_value()) << row.name;
        // Moves the time before saving, so the set-aside file must carry the time of the save, not
        // that of the failed load.
        clock->advance(1);
        layouts.save(boardOf({"A"}), QString::fromUtf8(row.name));
        EXPECT_EQ(layouts.load(QString::fromUtf8(row.name)).value(), boardOf({"A"})) << row.name;
        const QString aside =
            path + QStringLiteral(".unreadable-%1").arg(clock->now().toMSecsSinceEpoch());
        EXPECT_EQ(readAll(aside), row.bytes) << row.name;
    }
    // Layouts with duplicate apps and empty folders load as written.
    writeRaw(
        dir.filePath(QStringLiteral("odd.json")),
        R"({"tiles":[{"app":{"_0":"a"}},{"app":{"_0":"a"}},{"folder":{"_0":{"id":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8","title":"","apps":[]}}}]})");
    // Two equal apps and one empty folder make three tiles. Loading must not tidy them away.
    EXPECT_EQ(layouts.load(QStringLiteral("odd"))->tiles.size(), 3u);
}

TEST(SavedLayoutsTest, SaveFailureThrows) {
    QTemporaryDir dir;
    // A plain file sits where the parent folder would have to be, so the layout folder cannot be
    // created.
    writeRaw(dir.filePath(QStringLiteral("file")), "x");
    const SavedLayouts layouts(dir.filePath(QStringLiteral("file/SavedLayouts")));
    EXPECT_THROW(layouts.save(boardOf({"A"}), QStringLiteral("x")), StoreError);
}

TEST(SavedLayoutsTest, DisplayKeys) {
    struct Row {
        QString name;
        QString key;
    };
    // The name is lower-cased and each character that is neither letter nor digit becomes one "-",
    // without merging runs: " (" gives two. Characters are counted as a reader sees them, so the
    // emoji with its skin tone gives a single "-". With the space, two slashes and two dots that
    // makes six.
    const Row rows[] = {
        {QStringLiteral("Built-in Retina Display"),
         QStringLiteral("display-built-in-retina-display")},
        {QStringLiteral("DELL U2720Q (1)"), QStringLiteral("display-dell-u2720q--1-")},
        {QString(), QStringLiteral("display-")},
        {QStringLiteral("Café ÉCRAN"), QStringLiteral("display-café-écran")},
        // "e" with a combining accent is one letter.
        {QString::fromUtf8("Cafe\xcc\x81"), QString::fromUtf8("display-cafe\xcc\x81")},
        {QString::fromUtf8("LG \xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd/../x"),
         QStringLiteral("display-lg------x")},
        {QStringLiteral("Ⅻ 2"), QStringLiteral("display-ⅻ-2")},
    };
    for (const Row& row : rows)
        EXPECT_EQ(SavedLayouts::displayKey(row.name), row.key) << row.name.toStdString();
}
