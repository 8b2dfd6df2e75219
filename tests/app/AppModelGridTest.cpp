/*
 * Checks what the app model's grid shows, finds and suggests, and what its commands store. Tests
 * put a board, prefs, usage or a launch log into a started model and compare results as short
 * strings, with a folder written as "Half[com.example.c]". The visible tiles depend on the board,
 * its hidden set, the installed apps, the focus filter, the active workspace and the show-all
 * switch, so tests change one of these and read again. Commands are checked through the snapshot
 * history, newest first, with the clock moved on between them so that no two run at the same time.
 */
#include "app/AppModel.h"

#include "core/host/VelmoraPaths.h"
#include "support/ModelFixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

/// A started model with the apps A to F installed ("com.example.a" ...) and
/// the welcome already seen.
class GridFixture : public ModelFixture {
public:
    // The order matters: the prefs and all six bundles must be in place before start() loads and
    // scans them.
    GridFixture() {
        Prefs prefs;
        prefs.hasSeenWelcome = true;
        Prefs::save(prefs, *defaults);
        for (const char* name : {"A", "B", "C", "D", "E", "F"})
            install(QStringLiteral("App ") + QLatin1String(name), id(name));
        start();
    }
    // The letter is lower-cased, so id("A") in the constructor and id("a") in a test give the same
    // ID.
    static QString id(const char* letter) {
        return QStringLiteral("com.example.") + QString::fromLatin1(letter).toLower();
    }
    /// Sets the board to `tiles` with the given hidden apps, without saving.
    void arrange(std::vector<Tile> tiles, QSet<QString> hidden = {}) {
        // Begins with an empty board, so renames and icons of an earlier board are dropped too. A
        // test that needs them sets its board itself.
        Board board;
        board.tiles = std::move(tiles);
        board.hidden = std::move(hidden);
        model().setBoard(board);
        // No reason is given, and this leaves no entry in the history: tests that compare
        // reasons() see only what the commands added.
        model().saveBoard(std::nullopt);
    }
    // The default ID is made anew on each call, so two folders with the same title are still
    // different folders.
    static Tile folder(const QString& title, const QStringList& apps,
                       QUuid id = QUuid::createUuid()) {
        Folder f;
        f.id = id;
        f.title = title;
        f.apps = apps;
        return Tile::folder(f);
    }
    // Keeps the order of the store, newest first. The const_cast lets this const method call
    // model(); nothing is changed through it.
    QStringList reasons() const {
        QStringList out;
        for (const auto& snapshot : const_cast<GridFixture*>(this)->model().store().snapshots())
            out.append(snapshot.reason);
        return out;
    }
};

// Gives an app as its ID and a folder as "Title[id,id]". A tile that is not an app is taken to be
// a folder without a check, so a tile must be one of the two.
QStringList ids(const std::vector<Tile>& tiles) {
    QStringList out;
    for (const Tile& tile : tiles)
        out.append(tile.asApp()
                       ? *tile.asApp()
                       : tile.asFolder()->title + QLatin1Char('[') +
                             tile.asFolder()->apps.join(QLatin1Char(',')) + QLatin1Char(']'));
    return out;
}

// The ID is random, so a test must keep the returned workspace to name it later in a filter or as
// the active one.
Workspace workspace(const QString& name, const QStringList& apps, bool focusGrid) {
    Workspace w;
    w.id = QUuid::createUuid();
    w.name = name;
    w.focusGrid = focusGrid;
    for (const QString& app : apps)
        w.items.append(Workspace::Item::app(app));
    return w;
}

} // namespace

// ----- Queries -------------------------------------------------------------------

TEST(AppModelGridTest, VisibleTilesKeepOnlyAvailableAppsAndNonEmptyFolders) {
    GridFixture f;
    const QString a = GridFixture::id("a"), b = GridFixture::id("b"), c = GridFixture::id("c"),
                  d = GridFixture::id("d");
    // Only `a` passes untouched. "com.gone" is not installed, "Hidden" holds nothing but the
    // hidden `b` and so drops out, and "Half" loses "com.gone" and the hidden `d`, which leaves
    // `c`.
    f.arrange({Tile::app(QStringLiteral("com.gone")), Tile::app(a),
               GridFixture::folder(QStringLiteral("Hidden"), {b}),
               GridFixture::folder(QStringLiteral("Half"), {c, QStringLiteral("com.gone"), d})},
              {b, d});
    EXPECT_EQ(ids(f.model().visibleTiles()), QStringList({a, "Half[" + c + "]"}));

    // Showing all apps still never shows hidden ones.
    f.model().setShowAllApps(true);
    EXPECT_EQ(ids(f.model().visibleTiles()), QStringList({a, "Half[" + c + "]"}));
}

// All cases run on one model, going from a whole board to filtered ones and back, so a result kept
// from the previous board would show up as a failure.
TEST(AppModelGridTest, WholeBoardsAreShownWithoutACopyAndFollowEveryChange) {
    GridFixture f;
    const QString a = GridFixture::id("a"), b = GridFixture::id("b"), c = GridFixture::id("c"),
                  d = GridFixture::id("d");
    // Compares addresses: if they are equal, visibleTiles() handed out the board's own vector and
    // not a filtered list. The contents alone could not tell the two apart.
    const auto shared = [&] { return &f.model().visibleTiles() == &f.model().board().tiles; };
    struct Case {
        std::vector<Tile> tiles;
        QSet<QString> hidden;
        QStringList shown;
        bool whole;
    };
    // A board counts as whole only if nothing is dropped from it. One hidden tile, one hidden
    // folder member, one app that is not installed or one empty folder is enough to need a
    // filtered list. The last case also shows that board order is kept: `d` before `a`.
    const Case cases[] = {
        {{Tile::app(a), GridFixture::folder(QStringLiteral("F"), {b, c})},
         {},
         {a, "F[" + b + "," + c + "]"},
         true},
        {{Tile::app(a), Tile::app(b)}, {b}, {a}, false},
        {{Tile::app(a), GridFixture::folder(QStringLiteral("F"), {b, c})},
         {c},
         {a, "F[" + b + "]"},
         false},
        {{Tile::app(a), Tile::app(QStringLiteral("com.gone"))}, {}, {a}, false},
        {{Tile::app(a), GridFixture::folder(QStringLiteral("Empty"), {})}, {}, {a}, false},
        {{Tile::app(d), Tile::app(a)}, {}, {d, a}, true},
    };
    // Inside the loop `c` is the case and hides the app ID of the same name.
    for (const Case& c : cases) {
        f.arrange(c.tiles, c.hidden);
        EXPECT_EQ(ids(f.model().visibleTiles()), c.shown);
        EXPECT_EQ(shared(), c.whole) << c.shown.join(QLatin1Char(' ')).toStdString();
    }

    // An app that goes away is no longer shown, though the board holds it.
    f.arrange({Tile::app(a), Tile::app(b)});
    ASSERT_TRUE(shared());
    // Edits a copy and hands it back through setApps(), so the board itself is not touched and
    // only the set of installed apps changes.
    QHash<QString, InstalledApp> apps = f.model().apps();
    apps.remove(b);
    f.model().setApps(apps);
    EXPECT_EQ(ids(f.model().visibleTiles()), QStringList({a}));
    EXPECT_FALSE(shared());
}

TEST(AppModelGridTest, FocusFilterAndWorkspaceGridApplyTogetherUnlessShowingAll) {
    GridFixture f;
    const QString a = GridFixture::id("a"), b = GridFixture::id("b"), c = GridFixture::id("c");
    f.arrange({Tile::app(a), Tile::app(b), Tile::app(c)});
    // This workspace has focusGrid off, yet it still limits the grid when the filter names it.
    const Workspace wide = workspace(QStringLiteral("Wide"), {a, b}, false);
    const Workspace narrow = workspace(QStringLiteral("Narrow"), {b, c}, true);
    f.model().setWorkspaces({wide, narrow});
    GridFilter filter;
    filter.workspaces = {wide.id};
    f.model().setFocusFilter(filter);
    EXPECT_EQ(ids(f.model().visibleTiles()), QStringList({a, b}));

    // Both limits hold at once: the filter allows `a` and `b`, the workspace `b` and `c`, and only
    // `b` is in both.
    f.model().setActiveWorkspace(narrow.id);
    EXPECT_EQ(ids(f.model().visibleTiles()), QStringList({b}));

    // An active workspace that no longer exists limits nothing.
    f.model().setActiveWorkspace(QUuid::createUuid());
    // The filter is still in force, which is why `c` stays out.
    EXPECT_EQ(ids(f.model().visibleTiles()), QStringList({a, b}));

    f.model().setActiveWorkspace(narrow.id);
    // Lifts both limits together, so even `c`, which the filter does not allow, comes back.
    f.model().setShowAllApps(true);
    EXPECT_EQ(ids(f.model().visibleTiles()), QStringList({a, b, c}));

    // The filter is stored; an empty one counts as none and is removed.
    EXPECT_EQ(GridFilter::load(*f.defaults), filter);
    f.model().setFocusFilter(GridFilter());
    EXPECT_EQ(f.model().focusFilter(), std::nullopt);
    EXPECT_EQ(GridFilter::load(*f.defaults), std::nullopt);
}

// The workspaces are the workspaces service's; the grid depends on them and
// must never be read stale by whoever hears of a change first.
TEST(AppModelGridTest, WorkspaceChangesReachTheGridBeforeTheirListeners) {
    GridFixture f;
    const QString a = GridFixture::id("a"), b = GridFixture::id("b");
    f.arrange({Tile::app(a), Tile::app(b)});
    WorkspaceLibrary& library = WorkspaceLibrary::shared();
    // The model must use this very library, or the changes made to it directly below would not
    // reach the grid under test.
    ASSERT_EQ(&library, &f.model().workspaceLibrary());
    const Workspace narrow = workspace(QStringLiteral("Narrow"), {b}, true);
    // Reading the grid before any change gives the model a result that it could wrongly keep. The
    // listeners must not be shown that one.
    QStringList seen = ids(f.model().visibleTiles());
    // Serves as the context of both connections. It is declared after `f` and `seen`, so it is
    // destroyed first and ends the connections before the captured references go.
    QObject listener;
    const auto look = [&] { seen = ids(f.model().visibleTiles()); };
    QObject::connect(&library, &WorkspaceLibrary::workspacesChanged, &listener, look);
    QObject::connect(&library, &WorkspaceLibrary::activeWorkspaceChanged, &listener, look);

    library.setActiveWorkspace(narrow.id); // not saved yet: limits nothing
    EXPECT_EQ(seen, QStringList({a, b}));
    // The ID is active already, so storing the workspace is enough to make its limit apply, with
    // no second activation.
    library.setWorkspaces({narrow});
    EXPECT_EQ(seen, QStringList({b}));
    library.setActiveWorkspace(std::nullopt);
    EXPECT_EQ(seen, QStringList({a, b}));
}

TEST(AppModelGridTest, SearchMatchesDisplayNamesOfAvailableApps) {
    GridFixture f;
    const QString a = GridFixture::id("a"), b = GridFixture::id("b"), c = GridFixture::id("c");
    Board board;
    board.tiles = {Tile::app(c), GridFixture::folder(QStringLiteral("F"), {a}), Tile::app(b),
                   Tile::app(QStringLiteral("com.gone"))};
    board.hidden = {b};
    board.renames.insert(a, QStringLiteral("Zebra"));
    f.model().setBoard(board);

    // A blank query lists every available app in board order and looks into folders: `c`, then `a`
    // from the folder. `b` is hidden and "com.gone" is not installed.
    EXPECT_EQ(f.model().search(QStringLiteral("  ")), QStringList({c, a}));
    // Case is ignored: "zeb" finds "Zebra".
    EXPECT_EQ(f.model().search(QStringLiteral("zeb")), QStringList({a}));
    // The installed name of a renamed app no longer finds it.
    EXPECT_EQ(f.model().search(QStringLiteral("pp a")), QStringList());

    // Searched again after each change of the board and of the apps.
    board.renames.clear();
    board.hidden.clear();
    f.model().setBoard(board);
    EXPECT_EQ(f.model().search(QStringLiteral("zeb")), QStringList());
    EXPECT_EQ(f.model().search(QStringLiteral("  ")), QStringList({c, a, b}));
    QHash<QString, InstalledApp> apps = f.model().apps();
    apps.remove(c);
    f.model().setApps(apps);
    EXPECT_EQ(f.model().search(QStringLiteral("  ")), QStringList({a, b}));
}

TEST(AppModelGridTest, PurposeSearchThresholdsLimitAndOrder) {
    // Uses the plain fixture because the photo apps have to be installed before start(), which
    // GridFixture calls in its constructor.
    ModelFixture f;
    Prefs prefs;
    prefs.hasSeenWelcome = true;
    Prefs::save(prefs, *f.defaults);
    // Twenty photo editors, numbered so that 2 sorts before 10.
    for (int i = 1; i <= 20; ++i)
        f.install(QStringLiteral("Photo Editor %1").arg(i), QStringLiteral("com.photo.e%1").arg(i),
                  QStringLiteral("public.app-category.photography"));
    f.install(QStringLiteral("Ledger"), QStringLiteral("com.ledger"),
              QStringLiteral("public.app-category.finance"));
    AppModel& model = f.start();

    const QStringList hits = model.purposeSearch(QStringLiteral("photo"), {});
    // Twenty apps match but fourteen are returned, so the result is cut at that length.
    ASSERT_EQ(hits.size(), 14);
    // Plain text order would put "Photo Editor 10" right after "Photo Editor 1". Here the numbers
    // in the names are compared as numbers.
    EXPECT_EQ(hits.mid(0, 3), QStringList({"com.photo.e1", "com.photo.e2", "com.photo.e3"}));
    // The second argument lists IDs to leave out, even if they would rank first.
    EXPECT_FALSE(model.purposeSearch(QStringLiteral("photo"), {QStringLiteral("com.photo.e1")})
                     .contains(QStringLiteral("com.photo.e1")));

    // Too short (two characters, spaces count) or blank: nothing.
    for (const char* query : {"ph", " p", "   ", ""})
        EXPECT_TRUE(model.purposeSearch(QString::fromLatin1(query), {}).isEmpty()) << query;
    // Neither the name nor the ID contains "money", so the match comes from the finance category.
    EXPECT_EQ(model.purposeSearch(QStringLiteral("money"), {}), QStringList({"com.ledger"}));

    Board board = model.board();
    board.hidden.insert(QStringLiteral("com.photo.e2"));
    model.setBoard(board);
    // "com.photo.e2" was among the first three hits above, so its absence now is due to hiding and
    // not to the length limit.
    EXPECT_FALSE(
        model.purposeSearch(QStringLiteral("photo"), {}).contains(QStringLiteral("com.photo.e2")));
}

TEST(AppModelGridTest, SmartListModes) {
    GridFixture f;
    const QString a = GridFixture::id("a"), b = GridFixture::id("b"), c = GridFixture::id("c"),
                  d = GridFixture::id("d");
    f.arrange({Tile::app(a), Tile::app(b), Tile::app(c), Tile::app(d),
               Tile::app(QStringLiteral("com.gone"))},
              {d});
    const QDateTime now = f.clock->now();
    // `a` has more uses and `b` the later one, so the recent and most-used lists must come out in
    // opposite order. The two apps that may not appear are used last, and would lead the recent
    // list if they were not filtered out.
    UsageStore usage;
    usage.record(a, now.addSecs(-300));
    usage.record(a, now.addSecs(-200));
    usage.record(b, now.addSecs(-100));
    usage.record(d, now);                          // hidden
    usage.record(QStringLiteral("com.gone"), now); // not installed
    f.model().setUsage(usage);

    // Changes just the mode and the column count in the current prefs and reads the row again. The
    // column count limits the length of the row, and a call without one sets it back to 7.
    const auto smart = [&](Prefs::SmartList mode, int columns = 7) {
        Prefs prefs = f.model().prefs();
        prefs.smartList = mode;
        prefs.columns = columns;
        f.model().setPrefs(prefs);
        return f.model().smartList();
    };
    EXPECT_EQ(smart(Prefs::SmartList::off), QStringList());
    EXPECT_EQ(smart(Prefs::SmartList::recent), QStringList({b, a}));
    EXPECT_EQ(smart(Prefs::SmartList::mostUsed), QStringList({a, b}));
    EXPECT_EQ(smart(Prefs::SmartList::recent, 1), QStringList({b}));
    // A damaged column count shows nothing rather than failing.
    EXPECT_EQ(smart(Prefs::SmartList::mostUsed, -4), QStringList());

    // Suggested with an empty launch log: the recent apps.
    EXPECT_EQ(smart(Prefs::SmartList::suggested), QStringList({b, a}));

    // Two ranked apps come first, then recent ones not yet shown.
    LaunchLog log;
    log.record(c, now.addSecs(-60), std::nullopt);
    log.record(c, now.addSecs(-50), std::nullopt);
    log.record(a, now.addSecs(-40), std::nullopt);
    f.model().setLaunchLog(log);
    const QStringList two = smart(Prefs::SmartList::suggested);
    ASSERT_EQ(two.size(), 3);
    // The first two are compared as a set, because the test does not fix their order within the
    // ranking.
    EXPECT_EQ(QSet<QString>(two.cbegin(), two.cbegin() + 2), QSet<QString>({a, c}));
    EXPECT_EQ(two[2], b);

    // Three ranked apps are the whole row.
    log.record(b, now.addSecs(-30), std::nullopt);
    f.model().setLaunchLog(log);
    // Makes `e` the most recently used app. It must still stay out, since with three ranked apps
    // nothing is filled in from usage.
    usage.record(QStringLiteral("com.example.e"), now);
    f.model().setUsage(usage);
    const QStringList three = smart(Prefs::SmartList::suggested);
    EXPECT_EQ(QSet<QString>(three.cbegin(), three.cend()), QSet<QString>({a, b, c}));

    // Compact mode takes its own column count.
    Prefs prefs = f.model().prefs();
    prefs.mode = Prefs::Mode::compact;
    // The normal column count is still 7 from the last smart() call, so an empty row can only come
    // from this zero.
    prefs.compactColumns = 0;
    prefs.smartList = Prefs::SmartList::recent;
    f.model().setPrefs(prefs);
    EXPECT_EQ(f.model().smartList(), QStringList());
}

// velmora's own entry is a tile of the grid but never suggested, however
// much it is used: it is what is open already.
TEST(AppModelGridTest, TheSmartListLeavesOutVelmoraItself) {
    GridFixture f;
    const QString own = Workspace::kOwnBundleID;
    const QString a = GridFixture::id("a");
    f.install(QStringLiteral("velmora"), own);
    // The model has started already, so an app installed now is unknown until a rescan.
    f.rescan();
    // Without this check the loop below would also pass if the app had simply not been found.
    ASSERT_TRUE(f.model().apps().contains(own));
    f.arrange({Tile::app(own), Tile::app(a)});
    // The app's own entry leads by every measure: the latest use, two uses against one, and below
    // it all three launches. Only a deliberate exclusion can keep it out of the rows.
    UsageStore usage;
    usage.record(a, f.clock->now().addSecs(-60));
    usage.record(own, f.clock->now());
    usage.record(own, f.clock->now());
    f.model().setUsage(usage);
    LaunchLog log;
    for (int i = 0; i < 3; ++i)
        log.record(own, f.clock->now().addSecs(-10 * i), std::nullopt);
    f.model().setLaunchLog(log);
    for (const auto mode : {Prefs::SmartList::suggested, Prefs::SmartList::recent,
                            Prefs::SmartList::mostUsed, Prefs::SmartList::newest}) {
        Prefs prefs = f.model().prefs();
        prefs.smartList = mode;
        f.model().setPrefs(prefs);
        EXPECT_FALSE(f.model().smartList().contains(own)) << int(mode);
    }
    // Both tiles are still visible: the exclusion applies to the smart list and not to the grid.
    EXPECT_EQ(f.model().visibleTiles().size(), 2u);
}

TEST(AppModelGridTest, NewestLeavesOutSystemApps) {
    GridFixture f;
    // The location is what makes Clock a system app. It is written after A to F, so its absence
    // from the newest apps cannot be put down to its age.
    const QString system = f.home.systemRoot() + QStringLiteral("/System/Applications");
    f.install(QStringLiteral("Clock"), QStringLiteral("com.apple.clock"), {}, system);
    f.rescan();
    ASSERT_TRUE(f.model().apps().contains(QStringLiteral("com.apple.clock")));
    Prefs prefs = f.model().prefs();
    prefs.smartList = Prefs::SmartList::newest;
    f.model().setPrefs(prefs);
    const QStringList newest = f.model().smartList();
    EXPECT_FALSE(newest.contains(QStringLiteral("com.apple.clock")));
    EXPECT_LE(newest.size(), 7);
}

// ----- Commands ------------------------------------------------------------------

TEST(AppModelGridTest, CommandsSaveWithTheirReasonOnlyWhenSomethingChanged) {
    GridFixture f;
    const QString a = GridFixture::id("a"), b = GridFixture::id("b"), c = GridFixture::id("c");
    f.arrange({Tile::app(c), Tile::app(a), Tile::app(b)});
    Board board = f.model().board();
    // Sorting goes by the displayed name. With `a` shown as "Zulu" the order is App B, App C,
    // Zulu, and not `a` first.
    board.renames.insert(a, QStringLiteral("Zulu"));
    f.model().setBoard(board);

    f.model().sortAlphabetically();
    f.clock->advance(1);
    EXPECT_EQ(ids(f.model().board().tiles), QStringList({b, c, a}));
    f.model().sortAlphabetically(); // already in order
    f.clock->advance(1);
    // The second sort changed nothing and left no entry.
    EXPECT_EQ(f.reasons(), QStringList({"Sorted A\u2013Z"}));

    UsageStore usage;
    usage.record(c, f.clock->now());
    f.model().setUsage(usage);
    f.model().sortByUse();
    f.clock->advance(1);
    EXPECT_EQ(ids(f.model().board().tiles).first(), c);

    f.model().hide({a});
    f.clock->advance(1);
    f.model().hide({a}); // already hidden
    f.clock->advance(1);
    f.model().hide({}); // nothing
    f.clock->advance(1);
    // Several apps are hidden as one step with one entry, which gives their number instead of a
    // name. The app that is not installed counts too.
    f.model().hide({b, c, QStringLiteral("com.gone")});
    f.clock->advance(1);
    f.model().unhide(QStringLiteral("com.never-hidden"));
    f.clock->advance(1);
    f.model().unhide(c);
    f.clock->advance(1);
    // Nine commands left five entries. The repeated sort, the repeated hide, the empty hide and
    // the unhide of an app that was not hidden are missing. A single app is named as displayed,
    // hence "Hid Zulu".
    EXPECT_EQ(f.reasons(), QStringList({"Showed App C", "Hid 3 apps", "Hid Zulu", "Sorted by use",
                                        "Sorted A\u2013Z"}));
    EXPECT_EQ(f.model().board().hidden, QSet<QString>({a, b, QStringLiteral("com.gone")}));
    // Hidden apps keep their place.
    EXPECT_EQ(ids(f.model().board().tiles).size(), 3);
}

TEST(AppModelGridTest, RenameTrimsAndClearsAndNamesTheInstalledApp) {
    GridFixture f;
    const QString a = GridFixture::id("a");
    struct Case {
        const char* to;
        std::optional<QString> stored;
    };
    // The cases build on each other, as each starts from the name left by the one before. "Scribe"
    // and "Pad" are there so that the blank name and the installed name each have a custom name to
    // clear.
    const Case cases[] = {{"  Writer\t", QStringLiteral("Writer")},
                          {"Scribe", QStringLiteral("Scribe")},
                          {" \t ", std::nullopt},
                          {"Pad", QStringLiteral("Pad")},
                          {"App A", std::nullopt}};
    for (const Case& c : cases) {
        f.model().rename(a, QString::fromUtf8(c.to));
        f.clock->advance(1);
        // Looks for the key itself, since value() would give an empty string both for a cleared
        // rename and for a stored empty name.
        const auto it = f.model().board().renames.constFind(a);
        const std::optional<QString> stored =
            it == f.model().board().renames.constEnd() ? std::nullopt : std::optional<QString>(*it);
        EXPECT_EQ(stored, c.stored) << c.to;
    }
    // Every reason names the installed app, whatever its custom name was.
    EXPECT_EQ(f.reasons().count(QStringLiteral("Renamed App A")), 5);
    f.model().rename(QStringLiteral("com.gone"), QStringLiteral("Ghost"));
    f.clock->advance(1);
    // An app that is not installed can still be renamed. It has no installed name, so the reason
    // falls back to its ID.
    EXPECT_EQ(f.reasons().first(), QStringLiteral("Renamed com.gone"));
}

TEST(AppModelGridTest, AutoFoldersKeepsHiddenNamesAndPictures) {
    ModelFixture f;
    Prefs prefs;
    prefs.hasSeenWelcome = true;
    Prefs::save(prefs, *f.defaults);
    f.install(QStringLiteral("Mail"), QStringLiteral("com.mail"),
              QStringLiteral("public.app-category.productivity"));
    f.install(QStringLiteral("Notes"), QStringLiteral("com.notes"),
              QStringLiteral("public.app-category.productivity"));
    AppModel& model = f.start();
    Board board;
    board.tiles = {Tile::app(QStringLiteral("com.notes")), Tile::app(QStringLiteral("com.mail"))};
    board.hidden = {QStringLiteral("com.mail")};
    board.renames.insert(QStringLiteral("com.notes"), QStringLiteral("Jots"));
    board.icons.insert(QStringLiteral("com.notes"), QStringLiteral("/icons/n.png"));
    model.setBoard(board);

    model.autoFolders();
    // This check and the next are fatal, so the code below can rely on there being one tile and on
    // its being a folder.
    ASSERT_EQ(model.board().tiles.size(), 1u);
    ASSERT_NE(model.board().tiles[0].asFolder(), nullptr);
    // The hidden app is put into the folder too. It is left out only when the visible tiles are
    // worked out, as the last check shows.
    EXPECT_EQ(model.board().tiles[0].asFolder()->apps.size(), 2);
    // The local `board` has not changed since it was handed to the model, so it serves as the
    // state before the command.
    EXPECT_EQ(model.board().hidden, board.hidden);
    EXPECT_EQ(model.board().renames, board.renames);
    EXPECT_EQ(model.board().icons, board.icons);
    EXPECT_EQ(model.store().snapshots().front().reason, QStringLiteral("Auto folders"));
    EXPECT_EQ(ids(model.visibleTiles()), QStringList({"Productivity[com.notes]"}));
}

TEST(AppModelGridTest, RestoreBringsBackASnapshotFittedToTodaysApps) {
    GridFixture f;
    const QString a = GridFixture::id("a"), b = GridFixture::id("b");
    f.arrange({Tile::app(a), Tile::app(b)});
    Board before = f.model().board();
    before.renames.insert(a, QStringLiteral("Alpha"));
    f.model().setBoard(before);
    f.model().saveBoard(std::nullopt);
    f.model().sortByUse(); // unchanged order: nothing saved
    f.clock->advance(1);
    f.model().hide({a});
    f.clock->advance(1);
    // The snapshot that hide() leaves holds the board from before the command, with `a` still
    // shown. Restoring it therefore undoes the hiding.
    const auto snapshot = f.model().store().snapshots().front();

    // Since the snapshot, an app arrived and another left.
    f.install(QStringLiteral("App G"), QStringLiteral("com.example.g"));
    QDir(f.applications() + QStringLiteral("/App B.app")).removeRecursively();
    // The bundles were changed on disk only, so the model has to scan before it can fit the
    // snapshot to them.
    f.model().scanApps();

    f.model().restore(snapshot);
    f.clock->advance(1);
    // `a` comes from the snapshot and `b` is dropped because its bundle is gone. The installed
    // apps that the snapshot lacks, `c` to `g`, are added at the end.
    EXPECT_EQ(ids(f.model().board().tiles),
              QStringList({a, GridFixture::id("c"), GridFixture::id("d"), GridFixture::id("e"),
                           GridFixture::id("f"), "com.example.g"}));
    EXPECT_TRUE(f.model().board().hidden.isEmpty());
    EXPECT_EQ(f.model().board().renames.value(a), QStringLiteral("Alpha"));
    EXPECT_TRUE(f.reasons().first().startsWith(QStringLiteral("Restored ")));
    EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("Layout restored"));

    // A snapshot equal to the board saves nothing, yet reconciles and says so.
    f.model().hide({a});
    f.clock->advance(1);
    f.model().unhide(a); // the board is again what the "Hid" snapshot holds
    f.clock->advance(1);
    f.clearToast();
    const auto count = f.reasons().size();
    // The newest snapshot is the one from unhide(), so the "Hid" one is second. The check on its
    // reason guards against a wrong index.
    const auto hid = f.model().store().snapshots()[1];
    ASSERT_TRUE(hid.reason.startsWith(QStringLiteral("Hid ")));
    f.model().restore(hid);
    f.clock->advance(1);
    EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("Layout restored"));
    EXPECT_EQ(f.reasons().size(), count);

    // A snapshot whose file is gone does nothing at all.
    f.clearToast();
    const auto gone = f.model().store().snapshots().front();
    // Deletes just the file. The snapshot in `gone` still looks valid, so restore() finds out only
    // when it tries to read it.
    QFile::remove(gone.url);
    // This has to be a copy, as a reference would compare the board with itself.
    const Board current = f.model().board();
    f.model().restore(gone);
    EXPECT_EQ(f.model().board(), current);
    EXPECT_EQ(ModelFixture::lastToast(), QString());
}
