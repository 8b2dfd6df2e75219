/*
 * Checks the edits a board supports: reconciling with the installed apps, removing, moving,
 * dropping, making and dissolving folders, and sorting. Most tests parse a starting board from a
 * short text, apply one edit and turn the result back into text, so an expectation shows tile
 * order, folder titles and member order at once. Folder ids are derived from titles in the parsed
 * boards, which lets a test address a folder without looking it up first. Several edits share one
 * rule, that a folder left without apps disappears from the board.
 */
#include "core/base/Uuid.h"
#include "core/grid/Board.h"
#include "support/BoardText.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace velmora;
using test::describe;

namespace {

// A stable id per folder title, so tests can name folders by title.
QUuid folderId(const QString& title) {
    // A version 5 UUID is computed from the namespace and the name, so the same title gives the
    // same id on each call. Two folders with one title in a parsed board would therefore share an
    // id.
    return QUuid::createUuidV5(QUuid(QStringLiteral("{6ba7b811-9dad-11d1-80b4-00c04fd430c8}")),
                               title);
}

// The id of a folder's tile, as moveTile and drop take it; app tiles use "app:" and the bundle ID
// instead.
QString folderTile(const QString& title) {
    return QStringLiteral("folder:") + uuidText(folderId(title));
}

// Builds tiles from "A, F(B C), D": apps by bundle ID, folders by title.
Board make(const QString& text) {
    // Tiles are split at a comma followed by a space, folder members at single spaces, so neither
    // separator may occur inside an id. "F(B C)" yields title "F" and members B and C, while a
    // part without parentheses becomes an app. Titles may hold word characters and spaces, which
    // is what lets "New 2(D)" parse.
    Board board;
    static const QRegularExpression folderPattern(QStringLiteral("^([\\w ]*)\\((.*)\\)$"));
    for (const QString& part : text.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
        const auto match = folderPattern.match(part);
        if (match.hasMatch()) {
            board.tiles.push_back(
                Tile::folder(Folder{folderId(match.captured(1)), match.captured(1),
                                    match.captured(2).split(QLatin1Char(' '), Qt::SkipEmptyParts),
                                    std::nullopt, std::nullopt, std::nullopt}));
        } else {
            board.tiles.push_back(Tile::app(part));
        }
    }
    return board;
}

} // namespace

// An app that is gone loses its tile, rename and icon, but its entry in hidden stays, so it is
// still listed there should the app come back. C keeps its place inside F, and only E, which had
// no place, is appended and returned.
TEST(BoardEditsTest, ReconcileKeepsInstalledAppsAndAppendsNewOnes) {
    Board board = make(QStringLiteral("A, F(B C), D"));
    board.hidden = {QStringLiteral("B")};
    board.renames = {{QStringLiteral("B"), QStringLiteral("Bee")},
                     {QStringLiteral("A"), QStringLiteral("Ay")}};
    board.icons = {{QStringLiteral("B"), QStringLiteral("/i/b.png")}};
    const QStringList added = board.reconcile({"E", "C", "D", "A"});
    EXPECT_EQ(describe(board), QStringLiteral("A, F(C), D, E"));
    EXPECT_EQ(added, QStringList{QStringLiteral("E")});
    EXPECT_EQ(board.renames, (QMap<QString, QString>{{QStringLiteral("A"), QStringLiteral("Ay")}}));
    EXPECT_TRUE(board.icons.isEmpty());
    EXPECT_EQ(board.hidden, QSet<QString>{QStringLiteral("B")});
    // Losing a member must not give the folder a new id.
    EXPECT_EQ(board.tiles.at(1).asFolder()->id, folderId(QStringLiteral("F")));

    // With nothing installed, F loses its only app and vanishes too.
    Board all = make(QStringLiteral("A, F(B)"));
    all.hidden = {QStringLiteral("A")};
    all.renames = {{QStringLiteral("A"), QStringLiteral("x")}};
    EXPECT_TRUE(all.reconcile({}).isEmpty());
    EXPECT_TRUE(all.tiles.empty());
    EXPECT_TRUE(all.renames.isEmpty());
    EXPECT_EQ(all.hidden, QSet<QString>{QStringLiteral("A")});

    Board empty;
    // An app listed twice as installed is added and reported once.
    EXPECT_EQ(empty.reconcile({"X", "X"}), QStringList{QStringLiteral("X")});
    EXPECT_EQ(describe(empty), QStringLiteral("X"));

    // Two places already on the board for one app are both left alone; reconciling does not merge
    // them.
    Board twice = make(QStringLiteral("A, B, A"));
    twice.reconcile({"A", "B"});
    EXPECT_EQ(describe(twice), QStringLiteral("A, B, A"));
}

// Places are searched in board order, and one call takes out one place, so the second A survives.
// Removing B empties F, which goes with it.
TEST(BoardEditsTest, RemoveTakesTheFirstPlace) {
    Board board = make(QStringLiteral("A, F(B), C, A"));
    EXPECT_TRUE(board.remove(QStringLiteral("B")));
    EXPECT_EQ(describe(board), QStringLiteral("A, C, A"));
    EXPECT_TRUE(board.remove(QStringLiteral("A")));
    EXPECT_EQ(describe(board), QStringLiteral("C, A"));
    EXPECT_FALSE(board.remove(QStringLiteral("Z")));
    EXPECT_EQ(describe(board), QStringLiteral("C, A"));
}

TEST(BoardEditsTest, MoveTileAndMoveApp) {
    struct Row {
        const char* start;
        const char* id;
        // The target is a gap counted on the board before the move. A moved to 2 in "A, B, C, D"
        // lands in front of C, giving "B, A, C, D", since taking A out shifts that gap to index 1.
        // For B, gaps 1 and 2 both mean no change.
        int to;
        const char* expected;
    };
    // Targets out of range are clamped to the ends. INT_MIN would overflow if the shift were
    // subtracted before clamping, so the extremes guard that order.
    const Row tileRows[] = {
        {"A, B, C, D", "app:A", 2, "B, A, C, D"},
        {"A, B, C, D", "app:D", 1, "A, D, B, C"},
        {"A, B, C, D", "app:A", 99, "B, C, D, A"},
        {"A, B, C, D", "app:B", -5, "B, A, C, D"},
        {"A, B, C, D", "app:Z", 0, "A, B, C, D"},
        {"A, B, C, D", "app:B", 1, "A, B, C, D"},
        {"A, B, C, D", "app:B", 2, "A, B, C, D"},
        {"A, B, C, D", "app:A", INT_MIN, "A, B, C, D"},
        {"A, B, C, D", "app:A", INT_MAX, "B, C, D, A"},
    };
    for (const Row& row : tileRows) {
        Board board = make(QString::fromUtf8(row.start));
        board.moveTile(QString::fromUtf8(row.id), row.to);
        EXPECT_EQ(describe(board), QString::fromUtf8(row.expected)) << row.id << " to " << row.to;
    }
    Board withFolder = make(QStringLiteral("A, F(B), C"));
    withFolder.moveTile(folderTile(QStringLiteral("F")), 0);
    EXPECT_EQ(describe(withFolder), QStringLiteral("F(B), A, C"));
    // Folder ids are upper case; a lower-case id names no tile.
    withFolder.moveTile(folderTile(QStringLiteral("F")).toLower(), 3);
    EXPECT_EQ(describe(withFolder), QStringLiteral("F(B), A, C"));

    // The gap again counts tiles before the move, including a folder the move empties: B to 3 in
    // "A, F(B), C" ends after C even though F vanishes. A folder with other apps stays. Unlike
    // drop, moving an app that is not on the board does not add it.
    const Row appRows[] = {
        {"A, F(B), C", "B", 3, "A, C, B"},
        {"A, F(B X), C", "B", 3, "A, F(X), C, B"},
        {"A, F(B X), C", "B", 0, "B, A, F(X), C"},
        {"A, F(B), C", "B", 0, "B, A, C"},
        {"A, B, C", "C", 0, "C, A, B"},
        {"A, B, C", "Z", 0, "A, B, C"},
    };
    for (const Row& row : appRows) {
        Board board = make(QString::fromUtf8(row.start));
        board.moveApp(QString::fromUtf8(row.id), row.to);
        EXPECT_EQ(describe(board), QString::fromUtf8(row.expected)) << row.start << " / " << row.id;
    }
}

TEST(BoardEditsTest, DropOntoAppsAndFolders) {
    struct Row {
        const char* name;
        const char* start;
        const char* app;
        QString onto;
        const char* expected;
        // Whether drop returns a folder id; it gives none when the drop changes nothing because
        // the target is the app itself or missing.
        bool answers;
    };
    // The app under the cursor's target comes first in a new folder and the dropped app last. A
    // drop onto its own folder moves the app to the end, so "F(B C)" becomes "F(C B)". When it is
    // the only member, F must survive being empty for a moment and keep its place.
    const Row rows[] = {
        {"onto itself", "A, B", "A", QStringLiteral("app:A"), "A, B", false},
        {"onto a missing tile", "A, B", "A", QStringLiteral("app:Z"), "A, B", false},
        {"onto an app", "A, B", "A", QStringLiteral("app:B"), "New(B A)", true},
        {"onto a folder", "A, F(B)", "A", folderTile(QStringLiteral("F")), "F(B A)", true},
        {"onto its own folder", "F(B C)", "B", folderTile(QStringLiteral("F")), "F(C B)", true},
        {"only app onto its own folder", "A, F(B), C", "B", folderTile(QStringLiteral("F")),
         "A, F(B), C", true},
        {"emptying one folder onto another", "G(A), F(B)", "A", folderTile(QStringLiteral("F")),
         "F(B A)", true},
        {"app not on the board", "B", "Z", QStringLiteral("app:B"), "New(B Z)", true},
    };
    for (const Row& row : rows) {
        Board board = make(QString::fromUtf8(row.start));
        const auto result = board.drop(QString::fromUtf8(row.app), row.onto, QStringLiteral("New"));
        QString shown = describe(board);
        EXPECT_EQ(shown, QString::fromUtf8(row.expected)) << row.name;
        EXPECT_EQ(result.has_value(), row.answers) << row.name;
        // The returned id has to name the folder that now holds the app. The assertion guards the
        // dereference of place below.
        if (result) {
            const auto place = board.locate(QString::fromUtf8(row.app));
            ASSERT_TRUE(place && place->inFolder) << row.name;
            EXPECT_EQ(board.tiles.at(static_cast<size_t>(place->tile)).asFolder()->id, *result)
                << row.name;
        }
    }
    Board board = make(QStringLiteral("A, B"));
    const QUuid made =
        board.drop(QStringLiteral("A"), QStringLiteral("app:B"), QStringLiteral("New")).value();
    EXPECT_FALSE(board.tiles.at(0).asFolder()->color.has_value());
    // A folder made by a drop gets an id that is not derived from its title.
    EXPECT_NE(made, folderId(QStringLiteral("New")));
}

// The folder goes where the earliest member stands on the board, but its apps keep the order asked
// for: members C, A in "A, B, C" give "New(C A), B", not "B, New(C A)". Unknown members are
// skipped, repeated ones count once, and if none is on the board nothing changes and no id is
// returned.
TEST(BoardEditsTest, MakeFolderAtTheFirstMember) {
    struct Row {
        const char* start;
        QStringList members;
        const char* expected;
        bool answers;
    };
    const Row rows[] = {
        {"A, B, C", {"C", "A"}, "New(C A), B", true},
        {"A, F(B C), D", {"B"}, "A, New(B), F(C), D", true},
        {"A, F(B), D", {"D", "B"}, "A, New(D B)", true},
        {"A, B", {"X", "Y"}, "A, B", false},
        {"A, B", {"B", "Z", "B"}, "A, New(B)", true},
    };
    for (const Row& row : rows) {
        Board board = make(QString::fromUtf8(row.start));
        const auto id = board.makeFolder(row.members, QStringLiteral("New"));
        EXPECT_EQ(describe(board), QString::fromUtf8(row.expected)) << row.start;
        EXPECT_EQ(id.has_value(), row.answers) << row.start;
        if (id) {
            EXPECT_EQ(board.folder(*id)->title, QStringLiteral("New"));
        }
    }
}

TEST(BoardEditsTest, ANewFolderTakesATitleNoOtherFolderCarries) {
    struct Row {
        const char* name;
        const char* start;
        const char* expected;
    };
    // "A" dropped onto "B", titled "New".
    const Row drops[] = {
        {"free", "A, B, F(C)", "New(B A), F(C)"},
        {"taken", "A, B, New(C)", "New 2(B A), New(C)"},
        {"taken in another letter case, and its number", "A, B, new(C), New 2(D)",
         "New 3(B A), new(C), New 2(D)"},
        {"freed by the app dragged out of it", "New(A), B", "New(B A)"},
        {"still taken by the folder the app leaves", "New(A C), B", "New(C), New 2(B A)"},
    };
    // The title must be chosen after the app has left its old place. In "New(A), B" taking A out
    // removes the old folder and frees "New"; in "New(A C), B" the folder lives on with C, so the
    // new one becomes "New 2". Numbers already in use are passed over as well, whatever the letter
    // case.
    for (const Row& row : drops) {
        Board board = make(QString::fromUtf8(row.start));
        ASSERT_TRUE(board.drop(QStringLiteral("A"), QStringLiteral("app:B"), QStringLiteral("New")))
            << row.name;
        EXPECT_EQ(describe(board), QString::fromUtf8(row.expected)) << row.name;
    }
    // makeFolder follows the same title rule as drop, and a free title comes back unchanged.
    Board board = make(QStringLiteral("A, B, C, New(D)"));
    const auto made =
        board.makeFolder({QStringLiteral("A"), QStringLiteral("B")}, QStringLiteral("New"));
    ASSERT_TRUE(made);
    EXPECT_EQ(board.folder(*made)->title, QStringLiteral("New 2"));
    EXPECT_EQ(board.freeFolderTitle(QStringLiteral("Other")), QStringLiteral("Other"));
}

TEST(BoardEditsTest, UpdateAndDissolveFolders) {
    Board board = make(QStringLiteral("A, F(B C), G(D)"));
    // The callback edits the folder in place. Its id does not follow the new title, so the lookups
    // below still use the id made from "F".
    board.updateFolder(folderId(QStringLiteral("F")), [](Folder& f) {
        f.title = QStringLiteral("Renamed");
        f.emoji = QStringLiteral("🚀");
        std::reverse(f.apps.begin(), f.apps.end());
    });
    EXPECT_EQ(describe(board), QStringLiteral("A, Renamed(C B), G(D)"));
    EXPECT_EQ(board.folder(folderId(QStringLiteral("F")))->emoji, QStringLiteral("🚀"));
    const Board before = board;
    board.updateFolder(folderId(QStringLiteral("F")), [](Folder&) {});
    EXPECT_EQ(board, before);
    bool called = false;
    // An unknown id must not run the callback at all.
    board.updateFolder(newUuid(), [&](Folder&) { called = true; });
    EXPECT_FALSE(called);
    // A callback that clears the apps makes the folder disappear, as when its last app is moved
    // out.
    board.updateFolder(folderId(QStringLiteral("G")), [](Folder& f) { f.apps.clear(); });
    EXPECT_EQ(describe(board), QStringLiteral("A, Renamed(C B)"));

    // Dissolving puts the members where the folder stood, in their order. B is hidden but still
    // gets its tile, and hidden itself is left as it was. An unknown id changes nothing.
    Board dissolving = make(QStringLiteral("A, F(B C), D, G(E)"));
    dissolving.hidden = {QStringLiteral("B")};
    dissolving.dissolveFolder(folderId(QStringLiteral("F")));
    EXPECT_EQ(describe(dissolving), QStringLiteral("A, B, C, D, G(E)"));
    dissolving.dissolveFolder(newUuid());
    EXPECT_EQ(describe(dissolving), QStringLiteral("A, B, C, D, G(E)"));
    dissolving.dissolveAll();
    EXPECT_EQ(describe(dissolving), QStringLiteral("A, B, C, D, E"));
    EXPECT_EQ(dissolving.hidden, QSet<QString>{QStringLiteral("B")});
}

TEST(BoardEditsTest, SortByNameAndByUse) {
    // The folder sorts by its title, not by its app: under the name Zed it would come last. "app
    // 2" precedes "App 10" because 2 is less than 10, and "Same" and "same" count as equal, so
    // dup1 stays ahead of dup2.
    Board board = make(QStringLiteral("a10, F(x), a2, dup1, dup2, Beta"));
    const QMap<QString, QString> names{{"a10", "App 10"}, {"a2", "app 2"},  {"dup1", "Same"},
                                       {"dup2", "same"},  {"Beta", "beta"}, {"x", "Zed"}};
    board.renames = {{QStringLiteral("F"), QStringLiteral("ignored")}};
    board.sortBy([&](const QString& id) { return names.value(id); });
    // "F" is the folder's title; digits compare by value; equal names keep order.
    EXPECT_EQ(describe(board), QStringLiteral("a2, a10, Beta, F(x), dup1, dup2"));

    // Most used comes first. A and E tie at 5 and keep their board order. F leads thanks to C,
    // although D alone, with 1, would put it behind both.
    Board used = make(QStringLiteral("A, B, F(C D), E"));
    const QMap<QString, qint64> counts{{"A", 5}, {"B", 0}, {"C", 7}, {"D", 1}, {"E", 5}};
    used.sortByUse([&](const QString& id) { return counts.value(id); });
    EXPECT_EQ(describe(used), QStringLiteral("F(C D), A, E, B"));
}
