/*
 * Checks a tile drag from end to end: the payload text, the mime data that carries it, the drop
 * zone picked from the pointer position, and the board edit that results. A payload names the
 * dragged tile and the folder it came from, if any. The edit functions take a board and return
 * either a new board with a reason text or nothing when the drop changes nothing. Boards are
 * compared as short text, in which F(B C) is a folder titled F holding B and C.
 */
#include "launcher/grid/TileDrag.h"

#include "support/BoardText.h"
#include "support/FakeDesktopApps.h"
#include "support/ModelFixture.h" // readable texts in failures

#include <QMimeData>

#include <gtest/gtest.h>

#include <memory>

using namespace velmora;
using namespace velmora::test;

namespace {

// Fixed ids, so that the payload test can spell out the encoded text in full.
const QUuid kF = QUuid::fromString(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
const QUuid kG = QUuid::fromString(QStringLiteral("{66666666-2222-3333-4444-555555555555}"));

/// A, F(B C), D, G(E)
Board fixture() {
    Board b;
    b.tiles.push_back(Tile::app(QStringLiteral("A")));
    b.tiles.push_back(Tile::folder(
        Folder{kF, QStringLiteral("F"), {QStringLiteral("B"), QStringLiteral("C")}, {}, {}, {}}));
    b.tiles.push_back(Tile::app(QStringLiteral("D")));
    b.tiles.push_back(
        Tile::folder(Folder{kG, QStringLiteral("G"), {QStringLiteral("E")}, {}, {}, {}}));
    return b;
}

Tile app(const char* id) {
    return Tile::app(QString::fromLatin1(id));
}
// Dereferences the lookup unchecked, so the id must belong to a folder on the given board.
Tile folderTile(const Board& b, const QUuid& id) {
    return Tile::folder(*b.folder(id));
}

} // namespace

TEST(TileDragTest, PayloadRoundTripsAndRejectsMalformedText) {
    const TileDrag::Payload top{std::nullopt, QStringLiteral("app:com.example.a")};
    const TileDrag::Payload inFolder{kF, QStringLiteral("app:com.example.b")};
    // A tile from the top level has nothing before the bar, but the bar itself is still written;
    // decoding needs it.
    EXPECT_EQ(TileDrag::encode(top), QByteArray("|app:com.example.a"));
    EXPECT_EQ(TileDrag::encode(inFolder),
              QByteArray("11111111-2222-3333-4444-555555555555|app:com.example.b"));
    EXPECT_EQ(TileDrag::decode(TileDrag::encode(top)), top);
    EXPECT_EQ(TileDrag::decode(TileDrag::encode(inFolder)), inFolder);
    // A folder part that is no UUID counts as none; no bar or bad UTF-8: nothing.
    EXPECT_EQ(TileDrag::decode("junk|app:x"), (TileDrag::Payload{std::nullopt, "app:x"}));
    EXPECT_FALSE(TileDrag::decode("app:x"));
    EXPECT_FALSE(TileDrag::decode("\xff\xfe|app:x"));
}

TEST(TileDragTest, OnlyThisProcessesTilesAreTaken) {
    QHash<QString, InstalledApp> apps{{"A", {"A", "Alpha", "/apps/Alpha.app"}}};
    // The caller owns the returned mime data, hence the unique_ptr.
    std::unique_ptr<QMimeData> ours(TileDrag::mimeData(app("A"), std::nullopt, apps));
    ASSERT_TRUE(TileDrag::payload(ours.get()));
    EXPECT_EQ(ours->urls(), QList<QUrl>{QUrl::fromLocalFile("/apps/Alpha.app")});
    EXPECT_TRUE(TileDrag::files(ours.get()).isEmpty()) << "a tile drag is no file drop";

    // The same payload from another program lacks this process's token.
    QMimeData foreign;
    // The payload text is well formed, so only the token can make this drag fail.
    foreign.setData(TileDrag::kMimeType, "|app:A");
    foreign.setData(TileDrag::kTokenType, "guessed");
    foreign.setUrls({QUrl::fromLocalFile("/tmp/x.txt")});
    EXPECT_FALSE(TileDrag::payload(&foreign));
    // Since the drag isn't accepted as a tile, its URL counts as a dropped file.
    EXPECT_EQ(TileDrag::files(&foreign).size(), 1);

    // A folder, or an app the scan does not know, carries the payload alone.
    std::unique_ptr<QMimeData> unknown(TileDrag::mimeData(app("Z"), kF, apps));
    EXPECT_TRUE(unknown->urls().isEmpty());
    // The source folder travels in the payload even when the app has no known path to offer as a
    // URL.
    EXPECT_EQ(TileDrag::payload(unknown.get())->folder, kF);
}

TEST(TileDragTest, ZonesSplitTheDropExtent) {
    struct Case {
        double x;
        bool inFolder;
        DropZone zone;
    };
    // With an extent of 100, the top level splits at 25 and 75, and both borders belong to the
    // center. Inside a folder there is no center: 49 is before and 50 is already after.
    const Case cases[] = {
        {24, false, DropZone::before}, {25, false, DropZone::center}, {75, false, DropZone::center},
        {76, false, DropZone::after},  {49, true, DropZone::before},  {50, true, DropZone::after},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TileDrag::zoneFor(c.x, 100, c.inFolder), c.zone) << c.x << " " << c.inFolder;
    // The position 0.5 is then half of the extent, which lies in the middle zone.
    EXPECT_EQ(TileDrag::zoneFor(0.5, 0, false), DropZone::center) << "width below 1 counts as 1";
}

TEST(TileDragTest, TileDropsEditTheBoardWithTheirReason) {
    const Board b = fixture();
    // With no apps known there is no category to name a new folder after, so the first case
    // expects the plain title "Folder".
    const QHash<QString, InstalledApp> apps;
    // The folder field is the open folder that holds the target, empty at the top level; the
    // folder the dragged tile comes from is in the payload.
    struct Case {
        const char* name;
        Tile target;
        std::optional<QUuid> folder;
        std::optional<DropZone> zone;
        TileDrag::Payload payload;
        const char* board; // expected, nullptr: no edit
        const char* reason;
    };
    // Besides the texts, these rows pin down some placement rules. A new folder stands where the
    // target stood and lists the target first: A on D gives Folder(D A). A folder can't go into
    // another, so a center drop moves it before the target. When E leaves G, its only app, G
    // disappears. Moving F before D changes nothing because it is already there.
    const Case cases[] = {
        {"app on app makes a folder",
         app("D"),
         {},
         DropZone::center,
         {{}, "app:A"},
         "F(B C), Folder(D A), G(E)",
         "Made a folder"},
        {"app joins a folder",
         folderTile(b, kF),
         {},
         DropZone::center,
         {{}, "app:D"},
         "A, F(B C D), G(E)",
         "Made a folder"},
        {"folder on the middle moves before",
         app("A"),
         {},
         DropZone::center,
         {{}, "folder:" + kG.toString(QUuid::WithoutBraces).toUpper()},
         "G(E), A, F(B C), D",
         "Moved"},
        {"out of a folder after a tile",
         app("D"),
         {},
         DropZone::after,
         {kF, "app:B"},
         "A, F(C), D, B, G(E)",
         "Moved"},
        {"reorder inside a folder",
         app("B"),
         kF,
         DropZone::before,
         {kF, "app:C"},
         "A, F(C B), D, G(E)",
         "Reordered folder"},
        {"app from the top level into an open folder leaves its place",
         app("B"),
         kF,
         DropZone::after,
         {{}, "app:D"},
         "A, F(B D C), G(E)",
         "Reordered folder"},
        {"app from another folder into an open folder",
         app("C"),
         kF,
         DropZone::after,
         {kG, "app:E"},
         "A, F(B C E), D",
         "Reordered folder"},
        {"dropped on itself", app("A"), {}, DropZone::center, {{}, "app:A"}, nullptr, nullptr},
        {"order unchanged",
         app("D"),
         {},
         DropZone::before,
         {{}, "folder:" + kF.toString(QUuid::WithoutBraces).toUpper()},
         nullptr,
         nullptr},
        {"target gone", app("Q"), {}, DropZone::before, {{}, "app:A"}, nullptr, nullptr},
        {"folder onto a folder app",
         app("B"),
         kF,
         DropZone::after,
         {{}, "folder:" + kG.toString(QUuid::WithoutBraces).toUpper()},
         nullptr,
         nullptr},
    };
    // Each case starts from the same untouched board, as the edit comes back as a separate one.
    for (const Case& c : cases) {
        const auto edit = TileDrag::tileEdit(b, apps, c.target, c.folder, c.zone, c.payload);
        if (!c.board) {
            EXPECT_FALSE(edit) << c.name;
            continue;
        }
        // Stops here on a missing edit, because the next lines dereference it.
        ASSERT_TRUE(edit) << c.name;
        EXPECT_EQ(describe(edit->board), QString::fromUtf8(c.board)) << c.name;
        EXPECT_EQ(edit->reason, QString::fromUtf8(c.reason)) << c.name;
        // The total also catches a lost app: the fixture has five, A to E, and every edit must
        // keep five.
        EXPECT_EQ(edit->board.allApps().size(), b.allApps().size()) << c.name << ": no app twice";
    }
}

// An app dragged out of a category folder onto another app: the new folder
// takes the first category title no other folder carries.
TEST(TileDragTest, AFolderMadeByADropTakesAFreeCategoryTitle) {
    auto desktop = std::make_shared<FakeDesktopApps>();
    QHash<QString, InstalledApp> apps;
    // Registers an app twice under one id: in the desktop's listing with its category, and in the
    // app table, which has no category.
    const auto add = [&](const char* id, const char* category) {
        const QString name = QString::fromLatin1(id);
        const QString path = QStringLiteral("/apps/") + name + QStringLiteral(".desktop");
        desktop->listed.push_back(
            {name,
             name,
             path,
             QStringLiteral("public.app-category.") + QString::fromLatin1(category),
             {},
             {},
             {}});
        apps.insert(name, InstalledApp{name, name, path});
    };
    add("vim", "utilities");
    add("calc", "utilities");
    add("geany", "developer-tools");
    add("gimp", "graphics-design");
    // The edit call is handed no categories; they exist only in the fake desktop given to this
    // scope, which lives until the end of the test.
    PlatformScope<DesktopApps> scope(desktop);
    // Holds calc as well, so this folder and its title remain after vim is dragged out.
    const Tile utilities = Tile::folder(Folder{kF,
                                               QStringLiteral("Utilities"),
                                               {QStringLiteral("vim"), QStringLiteral("calc")},
                                               {},
                                               {},
                                               {}});
    const Tile developer =
        Tile::folder(Folder{kG, QStringLiteral("Developer"), {QStringLiteral("gimp")}, {}, {}, {}});
    // The dragged app's category is tried first, then the target's. In the first case Utilities is
    // taken by the folder that keeps calc, so Developer is used. In the second both are taken, and
    // the dragged app's title gets a number. In the third vim was the folder's only app, so the
    // folder goes and its title is free again; it wins although Developer is free too.
    const struct {
        const char* name;
        std::vector<Tile> tiles;
        const char* board;
    } cases[] = {
        {"the target's category",
         {utilities, app("geany")},
         "Utilities(calc), Developer(geany vim)"},
        {"both taken: numbered",
         {utilities, developer, app("geany")},
         "Utilities(calc), Developer(gimp), Utilities 2(geany vim)"},
        {"the folder the app leaves goes",
         {Tile::folder(
              Folder{kF, QStringLiteral("Utilities"), {QStringLiteral("vim")}, {}, {}, {}}),
          app("geany")},
         "Utilities(geany vim)"},
    };
    for (const auto& c : cases) {
        Board b;
        b.tiles = c.tiles;
        const auto edit =
            TileDrag::tileEdit(b, apps, app("geany"), {}, DropZone::center, {kF, "app:vim"});
        ASSERT_TRUE(edit) << c.name;
        EXPECT_EQ(describe(edit->board), QString::fromUtf8(c.board)) << c.name;
    }
}

TEST(TileDragTest, BackgroundDropsMoveAppsToTheEnd) {
    const Board b = fixture();
    // A is taken from the front and put behind G.
    auto top = TileDrag::backgroundEdit(b, {{}, "app:A"});
    ASSERT_TRUE(top);
    EXPECT_EQ(describe(top->board), "F(B C), D, G(E), A");
    EXPECT_EQ(top->reason, "Moved to end");
    // E was the only app in G, so the folder vanishes and E ends up as a top-level tile at the
    // end. The reason text differs from that of a plain move.
    auto out = TileDrag::backgroundEdit(b, {kG, "app:E"});
    ASSERT_TRUE(out);
    EXPECT_EQ(describe(out->board), "A, F(B C), D, E");
    EXPECT_EQ(out->reason, "Moved out of folder");
    EXPECT_FALSE(TileDrag::backgroundEdit(b, {{}, "folder:" + kF.toString()}));
    Board last = b;
    last.tiles.push_back(app("Z"));
    EXPECT_FALSE(TileDrag::backgroundEdit(last, {{}, "app:Z"})) << "already last: nothing saved";
}
