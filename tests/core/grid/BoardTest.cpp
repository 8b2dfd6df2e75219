/*
 * Checks a Board's JSON form, its lookups and how it is built from a Layout. The JSON tests pass
 * text through Json::parse and Board::fromJson by way of one helper, and go back through toJson
 * and a Json encoder, comparing either boards or exact bytes. Decoding is strict about tiles and
 * lenient about absent or unknown keys, and a long table marks the border between the two. The
 * layout tests print the resulting board as short text, so that the order and the content of
 * folders show in one string.
 */
#include "core/grid/Board.h"
#include "core/base/Json.h"
#include "core/base/Uuid.h"
#include "support/BoardText.h"

#include <gtest/gtest.h>

using namespace velmora;
using test::describe;

namespace {

const QUuid kFolderId = parseUuid(QStringLiteral("6BA7B810-9DAD-11D1-80B4-00C04FD430C8")).value();

// Folders made without an id all share kFolderId, so a board with two of them should pass a
// separate id for one. Color, emoji and cover start out absent.
Folder folder(const QString& title, const QStringList& apps, QUuid id = kFolderId) {
    return Folder{id, title, apps, std::nullopt, std::nullopt, std::nullopt};
}

// Text that is not JSON returns before the board decoder runs and leaves error untouched. An
// expected message in the table therefore makes sense only for rows that parse.
std::optional<Board> decode(const QByteArray& json, QString* error = nullptr) {
    const auto value = Json::parse(json);
    if (!value)
        return std::nullopt;
    return Board::fromJson(*value, error);
}

// The title is the same for every item, because the expected texts below show app ids and not
// titles.
LayoutItem app(const char* id) {
    return LayoutItem::app(QString::fromUtf8(id), QStringLiteral("t"));
}

} // namespace

// Only "tiles" is required when reading; the other three default to empty. Writing puts out all
// four in alphabetical order, even when they are empty.
TEST(BoardTest, EmptyBoardDecodesFromTilesAloneAndWritesAllFourKeys) {
    const Board board = decode(R"({"tiles":[]})").value();
    EXPECT_EQ(board, Board());
    EXPECT_EQ(
        Json::encodePretty(board.toJson()).value(),
        QByteArray(
            "{\n  \"hidden\" : [],\n  \"icons\" : {},\n  \"renames\" : {},\n  \"tiles\" : []\n}"));
}

// Covers a folder with every optional set next to one with no title, no apps and no optionals, so
// both extremes have to survive the trip.
TEST(BoardTest, JsonRoundTripKeepsEveryField) {
    Folder styled = folder(QStringLiteral("Dev 🛠"), {QStringLiteral("b"), QStringLiteral("c")});
    styled.color = QStringLiteral("#8B5CF6");
    styled.emoji = QString::fromUtf8("\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd");
    styled.cover = QStringLiteral("/support/Icons/cover.png");
    const Board board({Tile::app(QStringLiteral("a")), Tile::folder(styled),
                       Tile::folder(folder(QStringLiteral(""), {}, newUuid()))},
                      {QStringLiteral("z"), QStringLiteral("a")},
                      {{QStringLiteral("a"), QStringLiteral("Alpha")}},
                      {{QStringLiteral("b"), QStringLiteral("/support/Icons/b.png")}});
    const QByteArray text = Json::encodePretty(board.toJson()).value();
    EXPECT_EQ(decode(text).value(), board);
    // Equal boards encode to equal bytes whatever order the set was filled in.
    Board reordered = board;
    // A QSet has no fixed order, so the encoder must sort the hidden ids. Without that, an
    // unchanged board could produce different bytes from one save to the next.
    reordered.hidden = {QStringLiteral("a"), QStringLiteral("z")};
    EXPECT_EQ(Json::encodePretty(reordered.toJson()).value(), text);
}

TEST(BoardTest, TileAndFolderJsonForm) {
    EXPECT_EQ(Json::encodeCompact(Tile::app(QStringLiteral("com.apple.Safari")).toJson()).value(),
              QByteArray(R"({"app":{"_0":"com.apple.Safari"}})"));
    // Absent optionals are left out; the id is written in upper case.
    const auto lower =
        decode(R"({"tiles":[{"folder":{"_0":{"id":"6ba7b810-9dad-11d1-80b4-00c04fd430c8",
                                  "title":"T","apps":["x"],"color":null}}}]})")
            .value();
    const Tile& tile = lower.tiles.at(0);
    EXPECT_EQ(tile.asFolder()->id, kFolderId);
    EXPECT_FALSE(tile.asFolder()->color.has_value());
    // A tile's id carries its kind as a prefix, so an app and a folder cannot collide even if the
    // rest of the text were equal.
    EXPECT_EQ(tile.id(), QStringLiteral("folder:6BA7B810-9DAD-11D1-80B4-00C04FD430C8"));
    EXPECT_EQ(
        Json::encodeCompact(tile.toJson()).value(),
        QByteArray(
            R"({"folder":{"_0":{"apps":["x"],"id":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8","title":"T"}}})"));
    EXPECT_EQ(Tile::app(QStringLiteral("x")).id(), QStringLiteral("app:x"));
    EXPECT_EQ(Tile::app(QStringLiteral("x")).apps(), QStringList{QStringLiteral("x")});
    EXPECT_EQ(tile.apps(), QStringList{QStringLiteral("x")});
}

// Damaged files: every fault fails the whole board; tolerated oddities load.
TEST(BoardTest, DecodingTableOfGoodAndBadInput) {
    // 1 << 20 is 1,048,576 characters; the length of an id is no reason to refuse a board.
    const QByteArray hugeId(1 << 20, 'x');
    struct Row {
        const char* name;
        QByteArray json;
        bool ok;
        // Null means that the row does not check the message, only whether decoding succeeds.
        const char* error = nullptr;
    };
    // A tile must hold exactly one known case key, matched with its letter case. "app" beside "x"
    // counts as one and loads, "app" beside "folder" counts as two, and "widget" or "App" counts
    // as none; the failing counts share one message. For "hidden", "renames" and "icons", null is
    // as good as absent, while a wrong type fails the board. "tiles" has no such leniency.
    const Row rows[] = {
        {"truncated", R"({"tiles":[{"app":{"_0":"a"}})", false},
        {"empty text", "", false},
        {"not an object", R"([{"app":{"_0":"a"}}])", false},
        {"tiles missing", R"({"hidden":[]})", false},
        {"tiles null", R"({"tiles":null})", false},
        {"tiles of wrong type", R"({"tiles":{}})", false},
        {"app tile with an extra key", R"({"tiles":[{"app":{"_0":"a"},"x":1}]})", true},
        {"empty tile", R"({"tiles":[{}]})", false, "Invalid number of keys found, expected one."},
        {"both cases", R"({"tiles":[{"app":{"_0":"a"},"folder":{"_0":{}}}]})", false,
         "Invalid number of keys found, expected one."},
        {"unknown case", R"({"tiles":[{"widget":{"_0":"a"}}]})", false,
         "Invalid number of keys found, expected one."},
        {"case in other letter case", R"({"tiles":[{"App":{"_0":"a"}}]})", false,
         "Invalid number of keys found, expected one."},
        {"payload without _0", R"({"tiles":[{"app":{"_1":"a"}}]})", false},
        {"app payload a number", R"({"tiles":[{"app":{"_0":7}}]})", false},
        {"folder without title",
         R"({"tiles":[{"folder":{"_0":{"id":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8","apps":[]}}}]})",
         false},
        {"folder id not a uuid",
         R"({"tiles":[{"folder":{"_0":{"id":"6BA7B810","title":"","apps":[]}}}]})", false},
        {"folder apps holding a number",
         R"({"tiles":[{"folder":{"_0":{"id":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8","title":"","apps":[1]}}}]})",
         false},
        {"folder color a number",
         R"({"tiles":[{"folder":{"_0":{"id":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8","title":"","apps":["a"],"color":1}}}]})",
         false},
        {"empty folder",
         R"({"tiles":[{"folder":{"_0":{"id":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8","title":"","apps":[]}}}]})",
         true},
        {"duplicate bundle ids",
         R"({"tiles":[{"app":{"_0":"a"}},{"app":{"_0":"a"}}],"hidden":["a","a"]})", true},
        {"hidden of wrong type", R"({"tiles":[],"hidden":"a"})", false},
        {"hidden holding a number", R"({"tiles":[],"hidden":[1]})", false},
        {"hidden null", R"({"tiles":[],"hidden":null,"renames":null,"icons":null})", true},
        {"renames of wrong type", R"({"tiles":[],"renames":[]})", false},
        {"icons value of wrong type", R"({"tiles":[],"icons":{"a":false}})", false},
        {"unknown keys", R"({"tiles":[],"version":3,"pages":[[]]})", true},
        {"huge bundle id", "{\"tiles\":[{\"app\":{\"_0\":\"" + hugeId + "\"}}]}", true},
    };
    for (const Row& row : rows) {
        // Declared inside the loop so that a message from one row cannot satisfy the next.
        QString error;
        const auto board = decode(row.json, &error);
        EXPECT_EQ(board.has_value(), row.ok) << row.name;
        if (row.error) {
            EXPECT_EQ(error, QString::fromUtf8(row.error)) << row.name;
        }
    }
    // Duplicates end up differently by place: hidden is a set and keeps one "a", while tiles is a
    // list and keeps both. The decoder does not remove repeated tiles.
    EXPECT_EQ(decode(R"({"tiles":[],"hidden":["a","a"]})")->hidden,
              QSet<QString>{QStringLiteral("a")});
    EXPECT_EQ(describe(decode(R"({"tiles":[{"app":{"_0":"a"}},{"app":{"_0":"a"}}]})").value()),
              QStringLiteral("a, a"));
}

// A location is the tile's index and, inside a folder, the app's index there, both counted from 0.
// C is the second app of the second tile, so {1, 1}; D stands on the grid itself, so its second
// part is empty.
TEST(BoardTest, LocateFolderAndAllApps) {
    const Board board(
        {Tile::app(QStringLiteral("A")),
         Tile::folder(folder(QStringLiteral("F"), {QStringLiteral("B"), QStringLiteral("C")})),
         Tile::app(QStringLiteral("D"))},
        {}, {}, {});
    EXPECT_EQ(board.allApps(), (QStringList{"A", "B", "C", "D"}));
    EXPECT_EQ(board.locate(QStringLiteral("C")), (Board::Location{1, 1}));
    EXPECT_EQ(board.locate(QStringLiteral("D")), (Board::Location{2, std::nullopt}));
    EXPECT_FALSE(board.locate(QStringLiteral("Z")).has_value());
    EXPECT_EQ(board.folder(kFolderId)->title, QStringLiteral("F"));
    // An unknown id gives none, not an empty folder, so callers have to check before they use the
    // result.
    EXPECT_FALSE(board.folder(newUuid()).has_value());
}

// Pages are read in order and an app counts as taken at its first appearance; later ones are
// dropped. A folder left with no apps is dropped too.
TEST(BoardTest, FromLayoutKeepsEachAppAtItsFirstPlace) {
    struct Row {
        const char* name;
        Layout layout;
        const char* expected;
    };
    // In the row with the nested folder, F's two pages join to B and C, and the folder "In" is
    // skipped together with its X. A skipped app does not count as taken, so the X that follows on
    // the page is kept: "F(B C), X".
    const Row rows[] = {
        {"empty layout", Layout{}, ""},
        {"same app on two pages", Layout{{{app("A"), app("B")}, {app("A"), app("C")}}}, "A, B, C"},
        {"app later in a folder",
         Layout{{{app("A")}, {LayoutItem::folder(QStringLiteral("F"), {{app("A"), app("B")}})}}},
         "A, F(B)"},
        {"folder of taken apps",
         Layout{{{app("A"), LayoutItem::folder(QStringLiteral("F"), {{app("A")}, {}})}}}, "A"},
        {"folder pages joined, nested folder skipped",
         Layout{{{LayoutItem::folder(
                      QStringLiteral("F"),
                      {{app("B"), LayoutItem::folder(QStringLiteral("In"), {{app("X")}})},
                       {app("C")}}),
                  app("X")}}},
         "F(B C), X"},
        {"empty folder", Layout{{{LayoutItem::folder(QStringLiteral("F"), {})}}}, ""},
    };
    for (const Row& row : rows) {
        const Board board(row.layout);
        EXPECT_EQ(describe(board), QString::fromUtf8(row.expected)) << row.name;
        // A layout fills the tiles and nothing else; the other three parts start out empty.
        EXPECT_TRUE(board.hidden.isEmpty() && board.renames.isEmpty() && board.icons.isEmpty());
    }
    // Two folders with the same title must still get different ids, since lookups go by id and a
    // shared one would make the second folder unreachable.
    const Layout twoFolders{{{LayoutItem::folder(QStringLiteral("F"), {{app("A")}}),
                              LayoutItem::folder(QStringLiteral("F"), {{app("B")}})}}};
    const Board board(twoFolders);
    EXPECT_NE(board.tiles.at(0).asFolder()->id, board.tiles.at(1).asFolder()->id);
    EXPECT_FALSE(board.tiles.at(0).asFolder()->color.has_value());
}
