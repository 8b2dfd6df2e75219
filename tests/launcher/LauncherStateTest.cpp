/*
 * Checks the launcher's state by driving it directly: which tiles a page, a search or an open
 * folder lists, how the page and the highlight move, and how open layers are left. The tests,
 * except the one on hint letters, build a StateFixture, which fills a model with numbered apps,
 * then call setters on its state and read the outcome through getters and signal spies. Settings
 * and board changes go to the model, and the state is expected to reflect them when it is read
 * next. The strip spring runs on the fixture's manual clock, so a test can carry it to rest
 * without waiting.
 */
#include "launcher/LauncherState.h"

#include "support/ModelFixture.h"

#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmora {
/// Reaches the highlight mover that only the state's own source file calls.
class LauncherStateTestAccess {
public:
    // With edgeFlips false the highlight is clamped to the list of count items; with true, a step
    // past its edge turns to the neighbouring page, if there is one.
    static void move(LauncherState& s, int delta, int count, bool edgeFlips) {
        s.move(delta, count, edgeFlips);
    }
};
} // namespace velmora

using namespace velmora;
using namespace velmora::test;

namespace {

/// A model with `count` installed apps "App 000" ... laid out loose on the
/// board, and a state of its own (7 columns, 5 rows).
struct StateFixture {
    ModelFixture f;
    // Declared after f, so it is destroyed first and the model fixture outlives it. It is also
    // constructed before the constructor body calls makeModel(), and no model is handed to it.
    LauncherState state;

    explicit StateFixture(int count) {
        f.makeModel();
        QHash<QString, InstalledApp> apps;
        std::vector<Tile> tiles;
        for (int i = 0; i < count; ++i) {
            const QString id = appID(i);
            // Only the name is padded to three digits: index 3 gives "App 003" but the id
            // com.example.app3. Searches go by the padded form, id comparisons by the plain one.
            apps.insert(id,
                        InstalledApp{id, QStringLiteral("App %1").arg(i, 3, 10, QLatin1Char('0')),
                                     QStringLiteral("/apps/%1.app").arg(i)});
            tiles.push_back(Tile::app(id));
        }
        // The apps go in before the board, so that each tile names an installed app by the time
        // the board is set.
        f.model().setApps(apps);
        f.model().setBoard(Board(tiles, {}, {}, {}));
    }
    static QString appID(int i) { return QStringLiteral("com.example.app%1").arg(i); }
    // Lists tile ids in the order shown. An app tile's id is its app id behind the prefix "app:",
    // which the expected lists have to spell out.
    QStringList itemIDs() const {
        QStringList ids;
        for (const Tile& tile : state.currentItems())
            ids.append(tile.id());
        return ids;
    }
    // Edits a copy of the current settings and sets it back whole, so the fields an edit leaves
    // alone keep their values.
    void setPrefs(const std::function<void(Prefs&)>& edit) {
        Prefs prefs = f.model().prefs();
        edit(prefs);
        f.model().setPrefs(prefs);
    }
    /// Runs the strip spring to rest on the manual clock.
    void settleStrip() {
        // The limit of 600 steps, 9.6 seconds of clock time, ends the loop even if the spring
        // never rests; callers therefore check stripMoving() afterwards.
        for (int i = 0; i < 600 && state.stripMoving(); ++i) {
            // Time has to pass before each step, as the manual clock does not run by itself.
            f.clock->advance(0.016);
            state.stepStrip();
        }
    }
};

} // namespace

TEST(LauncherStateTest, PagesCountAndListTheTilesOfTheCurrentPage) {
    struct Case {
        const char* name;
        int tiles;
        int page;
        int pageCount;
        QStringList items;
    };
    // A page holds 7 x 5 = 35 tiles, so the 36th, index 35, is alone on page 1. Page numbers start
    // at 0, and an empty board still counts as one page.
    const Case cases[] = {
        {"36 tiles, page 1 holds the 36th", 36, 1, 2, {"app:" + StateFixture::appID(35)}},
        {"page beyond the end shows the last", 36, 3, 2, {"app:" + StateFixture::appID(35)}},
        {"no tiles", 0, 0, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StateFixture t(c.tiles);
        t.state.setPage(c.page);
        EXPECT_EQ(t.state.pageCount(), c.pageCount);
        EXPECT_EQ(t.itemIDs(), c.items);
    }
    StateFixture t(36);
    EXPECT_EQ(t.state.currentItems().size(), 35u);
    // Vertical scrolling has no pages to turn: the same 36 tiles become one page that lists them
    // all.
    t.setPrefs([](Prefs& p) { p.scroll = Prefs::Scroll::vertical; });
    EXPECT_EQ(t.state.pageCount(), 1);
    EXPECT_EQ(t.state.currentItems().size(), 36u);
}

TEST(LauncherStateTest, TheQueryChoosesWhatTheKeyboardWorksOn) {
    StateFixture t(12);
    struct Case {
        const char* query;
        bool searching;
        bool empty;
    };
    // The cases share one fixture, each query replacing the last. Whitespace alone does not count
    // as searching, and the tab before "App 01" does not keep it from matching.
    const Case cases[] = {
        {"   ", false, false},         // blank: the grid page
        {"? plan my day", true, true}, // an Ask question
        {":smile", true, true},        // emoji search has no tiles
        {"\tApp 01", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        t.state.setQuery(QString::fromUtf8(c.query));
        EXPECT_EQ(t.state.searching(), c.searching);
        EXPECT_EQ(t.state.currentItems().empty(), c.empty);
    }
    // A colon behind a leading space is an app search, not an emoji one.
    t.state.setQuery(QStringLiteral(" :x"));
    EXPECT_TRUE(t.state.searching());
    t.state.setQuery(QStringLiteral("App 003"));
    ASSERT_FALSE(t.state.currentItems().empty());
    // Only the first result is checked, so weaker matches may follow it.
    EXPECT_EQ(t.state.currentItems().front().id(), "app:" + StateFixture::appID(3));
    EXPECT_EQ(t.state.pageCount(), 1);
}

TEST(LauncherStateTest, AnOpenFolderListsOnlyItsAvailableApps) {
    StateFixture t(4);
    Board board = t.f.model().board();
    const QUuid folderID = QUuid::createUuid();
    board.tiles.push_back(
        Tile::folder(Folder{folderID,
                            QStringLiteral("F"),
                            {StateFixture::appID(0), QStringLiteral("com.example.gone"),
                             StateFixture::appID(1), StateFixture::appID(2)},
                            {},
                            {},
                            {}}));
    // App 1 is installed but hidden, while com.example.gone was never installed; the folder has to
    // leave out both for different reasons.
    board.hidden.insert(StateFixture::appID(1));
    t.f.model().setBoard(board);

    t.state.setOpenFolder(folderID);
    EXPECT_EQ(t.itemIDs(),
              (QStringList{"app:" + StateFixture::appID(0), "app:" + StateFixture::appID(2)}));
    // A folder id that names no folder shows the grid page.
    t.state.setOpenFolder(QUuid::createUuid());
    EXPECT_EQ(t.state.currentItems().size(), 4u); // 0, 2, 3 loose and the folder
}

TEST(LauncherStateTest, FitRowsFitsThePreferredRowsAndSurvivesDamagedSizes) {
    struct Case {
        const char* name;
        double height;
        bool labels;
        double icon;
        int limit;
        int rows;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The quotients in the names show the sum: with labels (600 + 26) / (80 + 51), without them
    // (600 + 18) / (80 + 18), rounded down and held between 1 and the preferred rows. An icon size
    // of -51 thus makes the divisor exactly zero. Unusable quotients give 1 row, even the huge
    // one, which does not become the limit of 7.
    const Case cases[] = {
        {"labels: 626 / 131 = 4.78", 600, true, 80, 5, 4},
        {"no labels: 618 / 98 = 6.3, limited", 600, false, 80, 5, 5},
        {"tiny height still one row", 10, true, 80, 5, 1},
        {"icon size making the divisor zero", 600, true, -51, 5, 1},
        {"negative divisor", 600, true, -500, 5, 1},
        {"not a number", 600, true, nan, 5, 1},
        {"infinite height", inf, true, 80, 5, 1},
        {"quotient beyond int", 1e300, false, 1e-300, 7, 1},
        {"zero preferred rows", 600, true, 80, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StateFixture t(0);
        t.setPrefs([&](Prefs& p) {
            p.showLabels = c.labels;
            p.iconSize = c.icon;
            p.rows = c.limit;
        });
        // Starts from 3, which no case expects, so a fitRows() that left the rows untouched would
        // fail every case.
        t.state.setRows(3);
        t.state.fitRows(c.height);
        EXPECT_EQ(t.state.rows(), c.rows);
    }
}

TEST(LauncherStateTest, FewerRowsMoveToTheNewLastPage) {
    StateFixture t(70); // 2 pages of 35
    t.state.setPage(1);
    t.setPrefs([](Prefs& p) { p.rows = 10; });
    // The height has room for more than 10 rows, so the preference decides: 7 x 10 = 70 tiles fit
    // on one page and page 1 no longer exists. The offset checked below is 0 because this move
    // does not start the strip spring.
    t.state.fitRows(10000); // 10 rows: one page of 70
    EXPECT_EQ(t.state.rows(), 10);
    EXPECT_EQ(t.state.page(), 0);
    EXPECT_EQ(t.state.dragOffset(), 0);
}

TEST(LauncherStateTest, GoClampsAnimatesTheStripAndClearsTheHighlight) {
    StateFixture t(80); // 3 pages
    t.state.setHighlight(4);
    t.state.go(0);
    EXPECT_EQ(t.state.highlight(), 4); // the page shown: nothing changes
    // Clamped to 0, the page already shown. The 7 below is clamped to 2, the last of the three
    // pages that 80 tiles fill.
    t.state.go(-5);
    EXPECT_EQ(t.state.page(), 0);

    t.state.go(7);
    EXPECT_EQ(t.state.page(), 2);
    EXPECT_EQ(t.state.highlight(), std::nullopt);
    // The strip still stands on page 0 and springs to page 2.
    EXPECT_DOUBLE_EQ(t.state.dragOffset(), 2000);
    EXPECT_TRUE(t.state.stripTimer().isActive());
    t.settleStrip();
    EXPECT_FALSE(t.state.stripMoving());
    EXPECT_FALSE(t.state.stripTimer().isActive());
    EXPECT_EQ(t.state.dragOffset(), 0);
}

TEST(LauncherStateTest, BackStepsOutOneLayerAtATime) {
    StateFixture t(3);
    QSignalSpy hide(&t.state, &LauncherState::hideRequested);
    t.state.setSelected({StateFixture::appID(0)});
    // This id names no folder, yet it still counts as an open layer that back() has to close.
    t.state.setOpenFolder(QUuid::createUuid());
    t.state.setQuery(QStringLiteral("app"));
    t.state.setShowWindows(true);
    t.state.setHighlight(1);

    t.state.back();
    EXPECT_TRUE(t.state.selected().isEmpty());
    EXPECT_TRUE(t.state.openFolder().has_value());
    t.state.back();
    EXPECT_FALSE(t.state.openFolder().has_value());
    EXPECT_EQ(t.state.highlight(), std::nullopt);
    EXPECT_EQ(t.state.query(), QStringLiteral("app"));
    // Closing the folder cleared the highlight, so it is set again to show that clearing the query
    // does so too.
    t.state.setHighlight(0);
    t.state.back();
    EXPECT_EQ(t.state.query(), QString());
    EXPECT_EQ(t.state.highlight(), std::nullopt);
    t.state.back();
    EXPECT_FALSE(t.state.showWindows());
    EXPECT_EQ(hide.count(), 0);
    t.state.back(); // nothing left to step out of: the launcher is to hide
    EXPECT_EQ(hide.count(), 1);
}

TEST(LauncherStateTest, MoveAndStepKeepTheHighlightInTheList) {
    StateFixture t(80); // pages of 35, 35, 10
    struct Case {
        const char* name;
        std::optional<int> from;
        int delta;
        int count;
        bool edgeFlips;
        std::optional<int> highlight;
    };
    // Without a highlight, a step forward enters at the first item and a step back at the last.
    // Otherwise the sum is clamped: 9 + 7 = 16 becomes 9, and 2 - 7 = -5 becomes 0. An empty list
    // leaves the highlight as it was.
    const Case cases[] = {
        {"first step forward", std::nullopt, 1, 10, false, 0},
        {"first step back", std::nullopt, -1, 10, false, 9},
        {"clamped at the end", 9, 7, 10, false, 9},
        {"clamped at the start", 2, -7, 10, false, 0},
        {"empty list", 3, 1, 0, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.state.setHighlight(c.from);
        LauncherStateTestAccess::move(t.state, c.delta, c.count, c.edgeFlips);
        EXPECT_EQ(t.state.highlight(), c.highlight);
    }

    // Edge flips: left from item 0 of page 2 shows page 1, its last item.
    t.state.setPage(2);
    t.state.setHighlight(0);
    // The count of 10 belongs to the page being left; the new highlight comes from the 35 items of
    // the page arrived at, hence 34.
    LauncherStateTestAccess::move(t.state, -1, 10, true);
    EXPECT_EQ(t.state.page(), 1);
    EXPECT_EQ(t.state.highlight(), 34);
    // Right from the last item of the last page changes nothing.
    t.state.setPage(2);
    t.state.setHighlight(9);
    LauncherStateTestAccess::move(t.state, 1, 10, true);
    EXPECT_EQ(t.state.page(), 2);
    EXPECT_EQ(t.state.highlight(), 9);

    // The controller's first step lands on item 0 whatever its direction.
    t.state.setHighlight(std::nullopt);
    // Differs from move(), where a backward step without a highlight lands on the last item.
    t.state.step(-7);
    EXPECT_EQ(t.state.highlight(), 0);
    StateFixture empty(0);
    empty.state.step(1);
    EXPECT_EQ(empty.state.highlight(), std::nullopt);
}

TEST(LauncherStateTest, FieldsNotifyOnlyOnARealChangeAndResetClearsTheOpening) {
    StateFixture t(40);
    QSignalSpy query(&t.state, &LauncherState::queryChanged);
    QSignalSpy highlight(&t.state, &LauncherState::highlightChanged);
    QSignalSpy selected(&t.state, &LauncherState::selectedChanged);
    t.state.setQuery(QStringLiteral("a"));
    t.state.setQuery(QStringLiteral("a"));
    // Already unset, so no signal is due; of the three highlight calls only the first change to 0
    // counts.
    t.state.setHighlight(std::nullopt);
    t.state.setHighlight(0);
    t.state.setHighlight(0);
    t.state.setSelected({});
    EXPECT_EQ(query.count(), 1);
    EXPECT_EQ(highlight.count(), 1);
    EXPECT_EQ(selected.count(), 0);

    // A blank query returns to the grid, whose pages the next steps need: with 5 columns and 5
    // rows, 40 tiles make two pages, so page 1 exists.
    t.state.setQuery(QString());
    t.state.setColumns(5);
    t.state.setPage(1);
    t.state.setHintsMode(true);
    t.state.setHintBuffer(QStringLiteral("A"));
    t.state.setKeepOpen(true);
    t.state.setPresented(true);
    t.state.go(0); // a running strip spring
    // Called while the spring is still running, so reset() has to stop the timer and drop the
    // offset as well as clear the fields.
    t.state.reset();
    EXPECT_EQ(t.state.page(), 0);
    EXPECT_EQ(t.state.highlight(), std::nullopt);
    EXPECT_FALSE(t.state.hintsMode());
    EXPECT_TRUE(t.state.hintBuffer().isEmpty());
    EXPECT_FALSE(t.state.keepOpen());
    EXPECT_EQ(t.state.dragOffset(), 0);
    EXPECT_FALSE(t.state.stripMoving());
    EXPECT_FALSE(t.state.stripTimer().isActive());
    // What an opening keeps.
    EXPECT_TRUE(t.state.presented());
    EXPECT_EQ(t.state.columns(), 5);
}

TEST(LauncherStateTest, HintsNameItemsWithTwoLetters) {
    // The index is written in base 26 with the letters in an order that begins A, S and ends with
    // M: the quotient picks the first letter, the remainder the second. So 26 = 1 x 26 + 0 gives
    // "SA" and 675 = 25 x 26 + 25 gives "MM". From 676 on the pairs start over, so hints are
    // unique only among the first 676 items.
    const std::pair<int, const char*> cases[] = {{0, "AA"},  {1, "AS"},   {25, "AM"},
                                                 {26, "SA"}, {675, "MM"}, {676, "AA"}};
    for (const auto& [index, hint] : cases)
        EXPECT_EQ(LauncherState::hint(index), QString::fromLatin1(hint)) << index;
}
