/*
 * Checks how a BoardStore writes, replaces, reads and prunes a layout and its history, working on
 * real files in a temporary folder. The fixture gives each test its own paths and a clock moved by
 * hand, and that clock's milliseconds appear in the names of history entries and set-aside files,
 * so the tests can spell those names out. A typical test first saves a board without a reason,
 * because a snapshot needs something to replace, then saves another with a reason and inspects the
 * history. The later tests leave the disk alone and check the backup's JSON form and that the
 * direct and the shared encoder give equal bytes.
 */
#include "core/grid/BoardStore.h"

#include "core/base/Clock.h"
#include "core/base/Json.h"
#include "core/base/JsonFile.h"
#include "core/base/StoreError.h"
#include "core/base/Uuid.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace velmora;

namespace {

// 2023-11-14 22:13:20.123 UTC.
constexpr qint64 kStartMs = 1700000000123LL;

Board boardOf(std::initializer_list<const char*> apps) {
    Board board;
    for (const char* app : apps)
        board.tiles.push_back(Tile::app(QString::fromUtf8(app)));
    return board;
}

// A file that cannot be opened reads as empty, so a missing file and an empty one look the same to
// the caller.
QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Returns void because ASSERT_TRUE needs that. A failed open ends this helper only, and the
// calling test runs on with the failure recorded.
void writeRaw(const QString& path, const QByteArray& data) {
    // QFile does not create folders, and a test may write here before any save has made the
    // support or history folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The QFile destructor closes the file on return, so the bytes are on disk before the caller
    // reads them back.
    f.write(data);
}

// GoogleTest builds a new fixture for every test, so each starts with an empty folder and the
// clock at kStartMs. The store's results live on disk, which is why a test may call store() again
// and still see what an earlier one saved.
class BoardStoreTest : public ::testing::Test {
protected:
    BoardStoreTest()
        : clock_(std::make_shared<ManualClock>(
              QDateTime::fromMSecsSinceEpoch(kStartMs, QTimeZone::utc()))),
          scope_(clock_) {}

    // The "support" subfolder does not exist at first, so a save into a fresh fixture also has to
    // create the parent folder.
    QString file() const { return dir_.filePath(QStringLiteral("support/layout.json")); }
    QString history() const { return dir_.filePath(QStringLiteral("support/LayoutHistory")); }
    BoardStore store(int keep = 60) const { return BoardStore(file(), history(), keep); }
    // A folder that does not exist lists as empty, so an empty result alone does not show whether
    // the history folder was made.
    QStringList historyFiles() const { return QDir(history()).entryList(QDir::Files, QDir::Name); }
    QStringList supportFiles() const {
        return QDir(QFileInfo(file()).absolutePath()).entryList(QDir::Files, QDir::Name);
    }

    // The order of these members matters: scope_ is built from clock_, so clock_ has to come
    // first. Destruction runs backwards, so the scope ends before this pointer to the clock is
    // released and before the folder is deleted.
    QTemporaryDir dir_;
    std::shared_ptr<ManualClock> clock_;
    ClockScope scope_;
};

} // namespace

TEST_F(BoardStoreTest, NamedChangeKeepsTheReplacedLayoutInTheHistory) {
    const BoardStore s = store();
    const Board a = boardOf({"A"});
    const Board b = boardOf({"B", "A"});
    // With no reason the save writes the layout and no snapshot.
    s.save(a, std::nullopt);
    EXPECT_TRUE(historyFiles().isEmpty());
    const QByteArray aBytes = readAll(file());
    EXPECT_EQ(aBytes, BoardStore::encoder(a.toJson()).value());

    // The snapshot takes its name from this save, the time and the reason, but its content from
    // the layout being replaced. Reason "Selftest sort" therefore belongs to board a, while the
    // layout file now holds b.
    s.save(b, QStringLiteral("Selftest sort"));
    EXPECT_EQ(s.load().value(), b);
    const auto snapshots = s.snapshots();
    ASSERT_EQ(snapshots.size(), 1u);
    // The id is the history file's name without ".json": the milliseconds, an underscore and the
    // reason.
    EXPECT_EQ(snapshots[0].id, QStringLiteral("1700000000123_Selftest sort"));
    EXPECT_EQ(snapshots[0].reason, QStringLiteral("Selftest sort"));
    EXPECT_EQ(snapshots[0].date, QDateTime::fromMSecsSinceEpoch(kStartMs, QTimeZone::utc()));
    // The history entry matches the old file byte for byte, and does not merely decode to an equal
    // board.
    EXPECT_EQ(readAll(snapshots[0].url), aBytes);
    EXPECT_EQ(s.board(snapshots[0]).value(), a);

    // The same board again, even with a reason, adds nothing; so does an
    // unnamed change.
    clock_->advance(1);
    s.save(b, QStringLiteral("Again"));
    s.save(a, std::nullopt);
    EXPECT_EQ(s.snapshots().size(), 1u);
    EXPECT_EQ(s.load().value(), a);
}

// There is no earlier layout to keep, so the reason has no effect and not even the history folder
// is created.
TEST_F(BoardStoreTest, FirstSaveWithAReasonMakesNoHistory) {
    store().save(boardOf({"A"}), QStringLiteral("Moved"));
    EXPECT_TRUE(QFileInfo::exists(file()));
    EXPECT_FALSE(QFileInfo::exists(history()));
}

// A history name is the milliseconds, "_", the reason and ".json". The reason is changed where it
// would break that form: a slash would start a subfolder and becomes "-", and an underscore, the
// separator, becomes a space. An empty reason still keeps the separator.
TEST_F(BoardStoreTest, HistoryFileNames) {
    // One grapheme made of four emoji of 4 bytes and three joiners of 3 bytes, 25 bytes in UTF-8.
    // Cutting inside it would leave a different picture or a dangling joiner.
    const QString family =
        QString::fromUtf8("\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d"
                          "\xf0\x9f\x91\xa7\xe2\x80\x8d\xf0\x9f\x91\xa6");
    struct Row {
        const char* name;
        QString reason;
        QString expected;
    };
    const Row rows[] = {
        {"plain", QStringLiteral("Moved"), QStringLiteral("1700000000123_Moved.json")},
        {"slash and underscore", QStringLiteral("a/b_c"),
         QStringLiteral("1700000000123_a-b c.json")},
        {"empty", QString(), QStringLiteral("1700000000123_.json")},
        {"70 characters", QString(70, QLatin1Char('x')),
         QStringLiteral("1700000000123_") + QString(60, QLatin1Char('x')) +
             QStringLiteral(".json")},
        // 60 graphemes of 25 bytes each would be 1,500 bytes: cut to the whole
        // graphemes that fit into 255 bytes with the number and ".json".
        {"long emoji", family.repeated(70),
         QStringLiteral("1700000000123_") + family.repeated(9) + QStringLiteral(".json")},
    };
    // Two limits apply, 60 graphemes and 255 bytes, and the tighter one wins. The number with its
    // underscore takes 14 bytes and ".json" 5, which leaves 236 for the reason: nine families are
    // 225 bytes and fit, a tenth would make 250.
    for (const Row& row : rows) {
        const QString name = BoardStore::historyFileName(kStartMs, row.reason);
        EXPECT_EQ(name, row.expected) << row.name;
        // The limit is counted in UTF-8 bytes, not in characters, because common file systems cap
        // a file name at 255 bytes.
        EXPECT_LE(name.toUtf8().size(), 255) << row.name;
    }
}

TEST_F(BoardStoreTest, EmojiReasonStillSavesAndListsItsCutReason) {
    const QString rocket = QString::fromUtf8("\xf0\x9f\x9a\x80");
    const QString family =
        QString::fromUtf8("\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d"
                          "\xf0\x9f\x91\xa7\xe2\x80\x8d\xf0\x9f\x91\xa6");
    const BoardStore s = store();
    s.save(boardOf({"A"}), std::nullopt);
    // Uncut, this name would need 1,500 bytes for the reason alone and the file could not be
    // created, so the save depends on the cut.
    EXPECT_NO_THROW(s.save(boardOf({"B"}), family.repeated(60)));
    // Here the grapheme limit decides: "Loaded " is 7 characters, so 53 rockets fill up the 60.
    // That makes 7 + 53 * 4 = 219 bytes, still below the 236 available.
    EXPECT_NO_THROW(s.save(boardOf({"C"}), QStringLiteral("Loaded ") + rocket.repeated(100)));
    const auto snapshots = s.snapshots();
    ASSERT_EQ(snapshots.size(), 2u);
    EXPECT_EQ(s.load().value(), boardOf({"C"}));
    for (const auto& snapshot : snapshots)
        EXPECT_LE(QFileInfo(snapshot.url).fileName().toUtf8().size(), 255);
    // Both snapshots carry the same millisecond because the clock did not move, so the test sorts
    // the reasons and does not rely on the order of the list.
    QStringList reasons{snapshots[0].reason, snapshots[1].reason};
    reasons.sort();
    EXPECT_EQ(reasons,
              (QStringList{QStringLiteral("Loaded ") + rocket.repeated(53), family.repeated(9)}));
}

// Only files named as a number, an underscore and a reason, ending in lower-case ".json", count as
// history. Everything else in the folder is neither listed nor counted towards the limit nor
// deleted.
TEST_F(BoardStoreTest, PruneKeepsTheNewestAndIgnoresOtherFiles) {
    const BoardStore s = store(60);
    // Near misses: no number, no underscore, an exponent in the number, and an upper-case
    // extension. A looser name check would list some of them and could then prune a stranger's
    // file.
    for (const char* name : {"notes.txt", "abc_x.json", "12345.json", "1e5_x.json", "Notes.JSON"})
        writeRaw(QDir(history()).filePath(QString::fromUtf8(name)), "x");
    // This name fits the pattern but belongs to a folder, so the name alone does not make an
    // entry.
    QDir().mkpath(QDir(history()).filePath(QStringLiteral("1_folder.json")));
    QDir().mkpath(QDir(history()).filePath(QStringLiteral("display-lg")));
    // Fills the history exactly to the limit with stamps from kStartMs - 1000 to kStartMs - 941,
    // all older than the save that follows.
    for (int i = 0; i < 60; ++i) {
        writeRaw(QDir(history()).filePath(
                     QStringLiteral("%1_Step %2.json").arg(kStartMs - 1000 + i).arg(i)),
                 BoardStore::encoder(boardOf({"Old"}).toJson()).value());
    }
    EXPECT_EQ(s.snapshots().size(), 60u);
    s.save(boardOf({"A"}), std::nullopt);
    // This adds entry 61, so pruning has to drop the oldest, "Step 0". The list runs newest first,
    // which puts "Newest" in front and "Step 1" at the back.
    s.save(boardOf({"B"}), QStringLiteral("Newest"));
    const auto snapshots = s.snapshots();
    ASSERT_EQ(snapshots.size(), 60u);
    EXPECT_EQ(snapshots.front().reason, QStringLiteral("Newest"));
    EXPECT_EQ(snapshots.back().reason, QStringLiteral("Step 1"));
    EXPECT_FALSE(QFileInfo::exists(
        QDir(history()).filePath(QStringLiteral("%1_Step 0.json").arg(kStartMs - 1000))));
    for (const char* name : {"notes.txt", "abc_x.json", "12345.json", "1e5_x.json", "Notes.JSON",
                             "1_folder.json", "display-lg"})
        EXPECT_TRUE(QFileInfo::exists(QDir(history()).filePath(QString::fromUtf8(name)))) << name;

    // keep 0 keeps nothing, a negative keep counts as 0.
    const BoardStore none(file(), history(), -3);
    EXPECT_EQ(none.keep(), 0);
    // With a limit of 0 the save clears the 60 entries already there along with its own snapshot.
    none.save(boardOf({"C"}), QStringLiteral("Gone"));
    EXPECT_TRUE(none.snapshots().empty());
}

// Time and reason together form the file name, so a second save with the same pair writes to the
// same file. The first "Moved" stored A, the second stores B over it, and A is gone from the
// history.
TEST_F(BoardStoreTest, SameMillisecondAndReasonReplacesTheSnapshot) {
    const BoardStore s = store();
    s.save(boardOf({"A"}), std::nullopt);
    s.save(boardOf({"B"}), QStringLiteral("Moved"));
    s.save(boardOf({"C"}), QStringLiteral("Moved"));
    const auto snapshots = s.snapshots();
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_EQ(s.board(snapshots[0]).value(), boardOf({"B"}));
}

// The snapshot is taken before the layout is written. If it fails, save throws and the old layout
// stays as it was, so a named change never goes through without its history entry.
TEST_F(BoardStoreTest, SnapshotFailureLeavesTheLayoutFileAlone) {
    const BoardStore s = store();
    s.save(boardOf({"A"}), std::nullopt);
    const QByteArray before = readAll(file());
    // A file where the history folder should be: the folder cannot be made.
    writeRaw(history(), "not a folder");
    try {
        s.save(boardOf({"B"}), QStringLiteral("Moved"));
        // Reached only if save returns normally; without it the test would pass when nothing is
        // thrown.
        FAIL() << "save did not throw";
    } catch (const StoreError& e) {
        EXPECT_EQ(e.kind(), StoreError::Kind::folder);
        EXPECT_FALSE(e.message().isEmpty());
    }
    EXPECT_EQ(readAll(file()), before);
    // Without a reason no history is needed and the write goes through.
    EXPECT_NO_THROW(s.save(boardOf({"B"}), std::nullopt));
    EXPECT_EQ(s.load().value(), boardOf({"B"}));
}

// A layout file that does not decode loads as none and is moved aside, never
// overwritten, by the next save; it is not copied into the history.
TEST_F(BoardStoreTest, UndecodableLayoutIsSetAsideBeforeTheNextWrite) {
    // Well-formed JSON with a string of 4 << 20 = 4,194,304 characters. The fault, a number where
    // a list belongs, stands after the string, so it shows up late in the text.
    const QByteArray huge =
        "{\"tiles\":[{\"app\":{\"_0\":\"" + QByteArray(4 << 20, 'x') + "\"}}],\"hidden\":3}";
    struct Row {
        const char* name;
        QByteArray bytes;
        std::optional<QString> reason;
    };
    const Row rows[] = {
        {"empty file", "", std::nullopt},
        {"truncated", R"({"tiles":[{"app":{"_0":"a"}})", QStringLiteral("Moved")},
        {"wrong type", R"({"tiles":"a"})", std::nullopt},
        {"unknown enum key", R"({"tiles":[{"widget":{"_0":"a"}}]})", QStringLiteral("Moved")},
        {"not JSON", "\x89PNG\r\n", QString()},
        {"huge string with a bad member", huge, QStringLiteral("Moved")},
    };
    // Each row moves this on by one before it saves, so the first set-aside file ends in
    // 1700000000124. The same variable sets the clock and builds the expected name, and the two
    // must stay in step.
    qint64 ms = kStartMs;
    for (const Row& row : rows) {
        // Clears the layout, the history and the set-aside file of the row before, so that the
        // checks below see the work of this row alone.
        QDir(dir_.filePath(QStringLiteral("support"))).removeRecursively();
        writeRaw(file(), row.bytes);
        const BoardStore s = store();
        // A load that finds damage reports no board and does not throw.
        EXPECT_FALSE(s.load().has_value()) << row.name;
        clock_->set(QDateTime::fromMSecsSinceEpoch(++ms, QTimeZone::utc()));
        s.save(boardOf({"New"}), row.reason);
        EXPECT_EQ(s.load().value(), boardOf({"New"})) << row.name;
        const QString aside = file() + QStringLiteral(".unreadable-%1").arg(ms);
        EXPECT_EQ(readAll(aside), row.bytes) << row.name;
        // Holds for the rows with a reason as well: bytes that are no board do not become a
        // snapshot, and the history folder is not created for them.
        EXPECT_FALSE(QFileInfo::exists(history())) << row.name;
    }
    // Loading alone changes nothing on disk.
    QDir(dir_.filePath(QStringLiteral("support"))).removeRecursively();
    writeRaw(file(), "{");
    EXPECT_FALSE(store().load().has_value());
    EXPECT_EQ(supportFiles(), QStringList{QStringLiteral("layout.json")});
}

// Listing goes by file name and does not look inside, so a damaged entry is still listed. The
// damage shows when its board is asked for, and the answer is then none.
TEST_F(BoardStoreTest, BadHistoryEntriesLoadAsNone) {
    const BoardStore s = store();
    writeRaw(QDir(history()).filePath(QStringLiteral("1700000000000_Bad.json")),
             R"({"tiles":[{}]})");
    // A fraction in the number is accepted and rounded: 1700000000001.5 becomes 1700000000002.
    // That makes this entry the newer one, so it comes first.
    writeRaw(QDir(history()).filePath(QStringLiteral("1700000000001.5_Fraction.json")),
             R"({"tiles":[]})");
    const auto snapshots = s.snapshots();
    ASSERT_EQ(snapshots.size(), 2u);
    EXPECT_EQ(snapshots[0].reason, QStringLiteral("Fraction"));
    EXPECT_EQ(snapshots[0].date.toMSecsSinceEpoch(), 1700000000002LL);
    EXPECT_EQ(s.board(snapshots[0]).value(), Board());
    EXPECT_FALSE(s.board(snapshots[1]).has_value());
    // A snapshot whose file is gone, for instance pruned after it was listed, also gives none
    // instead of throwing.
    EXPECT_FALSE(s.board(BoardStore::Snapshot{
                             QStringLiteral("x"), {}, {}, history() + QStringLiteral("/gone.json")})
                     .has_value());
}

TEST(BoardStoreBackupTest, JsonFormAndRequiredKeys) {
    Workspace w{parseUuid(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF")).value(),
                QStringLiteral("Deep Work"),
                QStringLiteral("hammer"),
                {Workspace::Item::app(QStringLiteral("com.apple.Safari"))},
                {},
                Workspace::Others::keep,
                {},
                false};
    // The version is not passed in; a new backup gets 1.
    const BoardStore::Backup backup(boardOf({"A"}), {w});
    EXPECT_EQ(backup.version, 1);
    const QByteArray text = BoardStore::encoder(backup.toJson()).value();
    // Keys are written in sorted order with two spaces of indent, so "board" comes first and
    // "version" directly before "workspaces".
    EXPECT_TRUE(text.startsWith("{\n  \"board\" : {")) << text.constData();
    EXPECT_TRUE(text.contains("\n  \"version\" : 1,\n  \"workspaces\" : ["));
    EXPECT_EQ(BoardStore::Backup::fromJson(Json::parse(text).value()).value(), backup);

    struct Row {
        const char* name;
        QByteArray json;
        bool ok;
    };
    // All three keys are required with the right type, and one bad tile or workspace rejects the
    // whole backup. Unknown keys are ignored, and a version other than 1 is accepted.
    const Row rows[] = {
        {"minimal", R"({"version":1,"board":{"tiles":[]},"workspaces":[]})", true},
        {"other version, extra key", R"({"version":7,"board":{"tiles":[]},"workspaces":[],"x":1})",
         true},
        {"no workspaces", R"({"version":1,"board":{"tiles":[]}})", false},
        {"null workspaces", R"({"version":1,"board":{"tiles":[]},"workspaces":null})", false},
        {"no version", R"({"board":{"tiles":[]},"workspaces":[]})", false},
        {"version text", R"({"version":"1","board":{"tiles":[]},"workspaces":[]})", false},
        {"no board", R"({"version":1,"workspaces":[]})", false},
        {"bad board", R"({"version":1,"board":{"tiles":[{}]},"workspaces":[]})", false},
        {"bad workspace", R"({"version":1,"board":{"tiles":[]},"workspaces":[{}]})", false},
        {"array", R"([])", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(BoardStore::Backup::fromJson(Json::parse(row.json).value()).has_value(), row.ok)
            << row.name;
    // The version is kept as read, not reset to 1, so a caller can still see which one the file
    // carried.
    EXPECT_EQ(BoardStore::Backup::fromJson(Json::parse(rows[1].json).value())->version, 7);
}

// MARK: Bytes

namespace {

// An app, a styled folder, a control character, and rename keys whose
// code-point order (U+E000 before U+1F600) differs from QMap's UTF-16 order.
Board smallBoard() {
    // The missing last value is the cover; an absent optional writes no key, so the expected bytes
    // hold "color" and "emoji" but no "cover".
    Folder styled{parseUuid(QStringLiteral("6BA7B810-9DAD-11D1-80B4-00C04FD430C8")).value(),
                  QStringLiteral("Dev \"tools\""),
                  {QStringLiteral("a"), QStringLiteral("b")},
                  QStringLiteral("#8B5CF6"),
                  QString::fromUtf8("\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd"),
                  std::nullopt};
    // The arguments are tiles, hidden, renames and icons, while the JSON lists its keys
    // alphabetically. The hidden set is given as z, a and has to come out as a, z.
    return Board({Tile::app(QStringLiteral("com.apple.Safari")), Tile::folder(styled),
                  Tile::app(QStringLiteral("tab\there\u0001"))},
                 {QStringLiteral("z"), QStringLiteral("a")},
                 {{QString(QChar(0xE000)), QStringLiteral("private")},
                  {QString::fromUtf8("\xf0\x9f\x98\x80"), QStringLiteral("smile")}},
                 {{QStringLiteral("a"), QStringLiteral("/Icons/a.png")}});
}

} // namespace

TEST(BoardStoreBytesTest, SmallBoardEncodesToTheseBytes) {
    const QByteArray expected = "{\n"
                                "  \"hidden\" : [\n"
                                "    \"a\",\n"
                                "    \"z\"\n"
                                "  ],\n"
                                "  \"icons\" : {\n"
                                "    \"a\" : \"/Icons/a.png\"\n"
                                "  },\n"
                                "  \"renames\" : {\n"
                                "    \"\xee\x80\x80\" : \"private\",\n"
                                "    \"\xf0\x9f\x98\x80\" : \"smile\"\n"
                                "  },\n"
                                "  \"tiles\" : [\n"
                                "    {\n"
                                "      \"app\" : {\n"
                                "        \"_0\" : \"com.apple.Safari\"\n"
                                "      }\n"
                                "    },\n"
                                "    {\n"
                                "      \"folder\" : {\n"
                                "        \"_0\" : {\n"
                                "          \"apps\" : [\n"
                                "            \"a\",\n"
                                "            \"b\"\n"
                                "          ],\n"
                                "          \"color\" : \"#8B5CF6\",\n"
                                "          \"emoji\" : \"\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd\",\n"
                                "          \"id\" : \"6BA7B810-9DAD-11D1-80B4-00C04FD430C8\",\n"
                                "          \"title\" : \"Dev \\\"tools\\\"\"\n"
                                "        }\n"
                                "      }\n"
                                "    },\n"
                                "    {\n"
                                "      \"app\" : {\n"
                                "        \"_0\" : \"tab\\there\\u0001\"\n"
                                "      }\n"
                                "    }\n"
                                "  ]\n"
                                "}";
    // Ties three paths to one text: the direct encoder, the shared encoder fed with the JSON
    // value, and the decoder going back. A change to the format has to reach all of them.
    EXPECT_EQ(BoardStore::encode(smallBoard()), expected);
    EXPECT_EQ(BoardStore::encoder(smallBoard().toJson()).value(), expected);
    EXPECT_EQ(BoardStore::decodeBoard(expected).value(), smallBoard());
}

// A save writes the board straight to bytes: they must be the shared
// encoder's bytes for its JSON value, whatever the board holds.
TEST(BoardStoreBytesTest, DirectEncodingIsTheSharedEncodersBytes) {
    // This folder leaves its optionals absent, while the next sets them to empty strings. The
    // first must write no key and the second an empty value, so the two cases must not be merged.
    Folder bare{QUuid(), QString(), {}, std::nullopt, std::nullopt, std::nullopt};
    Folder empties{newUuid(), QString(), {QString()}, QString(), QString(), QString()};
    // Half of a surrogate pair has no valid UTF-8 form. The test fixes no particular output for
    // it, only that both encoders treat it alike.
    const QString loneHigh(QChar(0xD800));
    const QString loneLow(QChar(0xDC00));
    const QString controls = QStringLiteral("\"\\/\b\f\n\r\t") + QChar(0) + QChar(0x1F) +
                             QChar(0x7F) + QChar(0x2028) + QChar(0xFEFF);
    // QMap sorts by UTF-16 unit, which puts U+10000 (D800 DC00) before U+FFFF; by code point it
    // comes after. An encoder that simply walked the map would write these keys in the wrong
    // order.
    Board mixedKeys;
    for (const QString& key : {QString(QChar(0xFFFF)), QString::fromUtf8("\xf0\x90\x80\x80"),
                               QStringLiteral("b"), loneHigh, loneLow, QString()}) {
        mixedKeys.renames.insert(key, key);
        mixedKeys.icons.insert(key + QStringLiteral("x"), controls);
        mixedKeys.hidden.insert(key);
    }
    const std::pair<const char*, Board> rows[] = {
        {"empty", Board()},
        {"small", smallBoard()},
        {"bare and empty folders", Board({Tile::folder(bare), Tile::folder(empties)}, {}, {}, {})},
        {"controls and lone surrogates",
         Board({Tile::app(controls), Tile::app(loneHigh + QStringLiteral("a") + loneLow)},
               {controls}, {{controls, controls}}, {})},
        {"keys out of QMap order", mixedKeys},
    };
    for (const auto& [name, board] : rows)
        EXPECT_EQ(BoardStore::encode(board), BoardStore::encoder(board.toJson()).value()) << name;
}
