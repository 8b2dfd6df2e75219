/*
 * Feeds made-up key presses, wheel notches and trackpad drags to the launcher state and checks the
 * page, the highlight, the search and the copied text. Keys go through KeyFixture::press(), which
 * returns what handleKey() returns: true when the launcher used the key, false when it is left to
 * the search field. Scrolls enter through handleScroll(), or one level lower through
 * dragChanged(), dragEnded() and stepStrip(). Timing comes from event time stamps and a fake
 * clock, so runs of notches and spring movements don't depend on the machine's speed.
 */
#include "launcher/LauncherInput.h"
#include "launcher/LauncherState.h"

#include "launcher/LauncherController.h"
#include "launcher/search/FileSearch.h"
#include "support/FakeDesktopServices.h"
#include "support/FakeFileFinder.h"
#include "support/FakeMotionPreference.h"
#include "support/ModelFixture.h"

#include <QKeyEvent>
#include <QTimer>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

/// `count` loose apps, then a folder of two of them at index 1 of the board
/// (so item 1 of page 0 is a folder); a fake clipboard; the launcher shown.
struct KeyFixture {
    ModelFixture f;
    std::shared_ptr<FakeClipboard> clipboard = std::make_shared<FakeClipboard>();
    // Declared after the clipboard it installs, since members are initialised in the order
    // written.
    PlatformScope<Clipboard> clipboardScope{clipboard};
    LauncherState& state = LauncherController::shared().state();
    QUuid folderID = QUuid::createUuid();

    // Builds count + 1 tiles, the extra one being the folder, whose two apps have no loose tile of
    // their own.
    explicit KeyFixture(int count) {
        f.makeModel();
        QHash<QString, InstalledApp> apps;
        std::vector<Tile> tiles;
        for (int i = 0; i < count; ++i) {
            const QString id = QStringLiteral("com.example.app%1").arg(i);
            apps.insert(id, InstalledApp{id, QStringLiteral("Tool %1").arg(i),
                                         QStringLiteral("/apps/%1.app").arg(i)});
            tiles.push_back(Tile::app(id));
        }
        apps.insert("com.example.in1", InstalledApp{"com.example.in1", "Inner", "/apps/in1.app"});
        apps.insert("com.example.in2", InstalledApp{"com.example.in2", "Inside", "/apps/in2.app"});
        // The minimum keeps the insert position valid with no loose apps: for a count of 0 the
        // folder goes to index 0, otherwise to 1.
        tiles.insert(tiles.begin() + std::min<int>(1, count),
                     Tile::folder(Folder{
                         folderID, "F", {"com.example.in1", "com.example.in2"}, {}, {}, {}}));
        f.model().setApps(apps);
        f.model().setBoard(Board(tiles, {}, {}, {}));
        LauncherController::shared().show();
    }
    // Calls the state directly, without a window or focus. The text matters for letters and
    // digits; keys such as Return are recognised without it.
    bool press(int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
        const QKeyEvent event(QEvent::KeyPress, qtKey, mods, text);
        return state.handleKey(event);
    }
    // Derives the key code from the letter, so that code and text agree as in a real key press.
    bool type(const QString& letter) {
        return press(QKeySequence(letter)[0].key(), Qt::NoModifier, letter);
    }
};

// A plain wheel event: not precise and without a phase, with negative lines for turning down.
LauncherScroll wheel(double lines) {
    LauncherScroll s;
    s.dy = lines;
    return s;
}

} // namespace

// Named keys become a code and no characters, even where Qt supplies a text such as "\r"; other
// keys get the code -1 and their character. With Ctrl, Qt's text may be a control character or
// empty, so the character comes from the key: "\x17" becomes "w", and with Shift "\x13" becomes
// "S".
TEST(LauncherKeyboardTest, QtKeysBecomeCodesFlagsAndCharactersWithoutCtrl) {
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers mods;
        QString text;
        int code;
        bool command;
        QString characters;
    };
    const Case cases[] = {
        {"Return", Qt::Key_Return, Qt::NoModifier, "\r", 36, false, ""},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, "\r", 76, false, ""},
        {"Tab", Qt::Key_Tab, Qt::NoModifier, "\t", 48, false, ""},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, "\b", 51, false, ""},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, "\x1b", 53, false, ""},
        {"Left", Qt::Key_Left, Qt::NoModifier, "", 123, false, ""},
        {"Up", Qt::Key_Up, Qt::NoModifier, "", 126, false, ""},
        {"Ctrl+W", Qt::Key_W, Qt::ControlModifier, "\x17", -1, true, "w"},
        {"Ctrl+Shift+S", Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, "\x13", -1, true, "S"},
        {"Ctrl+comma", Qt::Key_Comma, Qt::ControlModifier, "", -1, true, ","},
        {"Ctrl+0", Qt::Key_0, Qt::ControlModifier, "0", -1, true, "0"},
        {"letter", Qt::Key_A, Qt::NoModifier, "a", -1, false, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LauncherKey key =
            LauncherKey::from(QKeyEvent(QEvent::KeyPress, c.key, c.mods, c.text));
        EXPECT_EQ(key.code, c.code);
        EXPECT_EQ(key.command, c.command);
        EXPECT_EQ(key.characters, c.characters);
    }
}

// Without a highlight Left and Right turn pages; with one they move it, crossing to the next page
// at the end. Rows hold 7 tiles, so Up and Down move by 7.
TEST(LauncherKeyboardTest, ArrowsMoveTheHighlightAndTurnPages) {
    KeyFixture t(79);          // 80 tiles: pages of 35, 35, 10
    EXPECT_FALSE(t.type("a")); // a letter goes to the search field

    EXPECT_TRUE(t.press(Qt::Key_Right)); // no highlight: next page
    EXPECT_EQ(t.state.page(), 1);
    t.state.go(2);
    EXPECT_TRUE(t.press(Qt::Key_Left));
    EXPECT_EQ(t.state.page(), 1);
    EXPECT_EQ(t.state.highlight(), std::nullopt);

    t.state.setHighlight(34); // the last of page 1
    EXPECT_TRUE(t.press(Qt::Key_Right));
    EXPECT_EQ(t.state.page(), 2);
    EXPECT_EQ(t.state.highlight(), 0);
    t.state.setHighlight(9); // the last of the last page
    // At the very end the key changes nothing but still counts as used, so it isn't passed on to
    // the search field.
    EXPECT_TRUE(t.press(Qt::Key_Right));
    EXPECT_EQ(t.state.page(), 2);
    EXPECT_EQ(t.state.highlight(), 9);

    // Down and Up move by a row, clamped to the list.
    t.state.setPage(0);
    t.state.setHighlight(std::nullopt);
    EXPECT_TRUE(t.press(Qt::Key_Down));
    EXPECT_EQ(t.state.highlight(), 0);
    t.state.setHighlight(30);
    // 30 + 7 = 37 lies beyond the page's last index, so the highlight stops at 34; Up then goes to
    // 34 - 7 = 27.
    EXPECT_TRUE(t.press(Qt::Key_Down));
    EXPECT_EQ(t.state.highlight(), 34);
    EXPECT_TRUE(t.press(Qt::Key_Up));
    EXPECT_EQ(t.state.highlight(), 27);

    // While searching, Left with no highlight moves the text cursor.
    t.state.setHighlight(std::nullopt);
    t.state.setQuery("tool");
    EXPECT_FALSE(t.press(Qt::Key_Left));

    // In an open folder of two, Right highlights the first, Left the last.
    t.state.setQuery({});
    t.state.setOpenFolder(t.folderID);
    EXPECT_TRUE(t.press(Qt::Key_Right));
    EXPECT_EQ(t.state.highlight(), 0);
    t.state.setHighlight(std::nullopt);
    EXPECT_TRUE(t.press(Qt::Key_Left));
    EXPECT_EQ(t.state.highlight(), 1);
}

// Tab starts a mode in which two letters name a tile. While it lasts, other plain keys are used up
// too, so nothing leaks into the search, but Ctrl shortcuts keep working.
TEST(LauncherKeyboardTest, LetterHintsPickTilesAndKeepCtrlShortcuts) {
    KeyFixture t(11); // 12 items on the page, item 1 the folder
    // The lambda is called on the spot, so the preferences are copied, changed and set in one
    // expression.
    t.f.model().setPrefs([&] {
        Prefs p = t.f.model().prefs();
        p.hints = false;
        return p;
    }());
    EXPECT_FALSE(t.press(Qt::Key_Tab));
    t.f.model().setPrefs([&] {
        Prefs p = t.f.model().prefs();
        p.hints = true;
        return p;
    }());
    EXPECT_TRUE(t.press(Qt::Key_Tab));
    EXPECT_TRUE(t.state.hintsMode());

    EXPECT_TRUE(t.type("a"));
    EXPECT_TRUE(t.press(Qt::Key_Backspace));
    EXPECT_EQ(t.state.hintBuffer(), QString());
    EXPECT_TRUE(t.press(Qt::Key_5, Qt::NoModifier, "5")); // swallowed
    EXPECT_TRUE(t.type("a"));
    EXPECT_TRUE(t.type("z")); // AZ names no tile
    EXPECT_TRUE(t.state.hintsMode());
    // A pair that names no tile empties the buffer but keeps the mode, so the next letter starts a
    // new pair.
    EXPECT_EQ(t.state.hintBuffer(), QString());
    EXPECT_TRUE(t.type("a"));
    EXPECT_TRUE(t.type("s")); // AS: item 1, the folder
    EXPECT_FALSE(t.state.hintsMode());
    EXPECT_EQ(t.state.openFolder(), t.folderID);

    t.state.setOpenFolder(std::nullopt);
    EXPECT_TRUE(t.press(Qt::Key_Tab));
    EXPECT_TRUE(t.press(Qt::Key_W, Qt::ControlModifier, "\x17"));
    // Hidden right after the key press: this fixture doesn't hold the fade back as the controller
    // tests do.
    EXPECT_FALSE(LauncherController::shared().isShown());
}

// Return first tries the highlighted item. If there is none, it copies what the search text
// yields, a calculated result or an emoji, and leaves the launcher open.
TEST(LauncherKeyboardTest, ReturnActivatesOrFallsThroughToTheCopyActions) {
    KeyFixture t(3);
    t.state.setHighlight(1);
    EXPECT_TRUE(t.press(Qt::Key_Return));
    EXPECT_EQ(t.state.openFolder(), t.folderID);

    t.state.setOpenFolder(std::nullopt);
    t.state.setQuery("2+3");
    // A highlight left over from a longer list must count as none, and must not be used as an
    // index.
    t.state.setHighlight(40); // beyond the list
    EXPECT_TRUE(t.press(Qt::Key_Enter, Qt::KeypadModifier, "\r"));
    EXPECT_EQ(t.clipboard->plainText, "5");
    EXPECT_EQ(ModelFixture::lastToast(), "Copied 5");
    EXPECT_TRUE(LauncherController::shared().isShown());

    t.state.setHighlight(std::nullopt);
    t.state.setQuery(":rocket");
    EXPECT_TRUE(t.press(Qt::Key_Return));
    EXPECT_EQ(t.clipboard->plainText, QString::fromUtf8("\U0001F680"));

    EXPECT_TRUE(t.press(Qt::Key_Escape)); // back: clears the search
    EXPECT_EQ(t.state.query(), QString());
}

// Search results arrive later than the typing, so they carry the text they answer. Return opens
// the first one only when that text equals the present query and no app matches.
TEST(LauncherKeyboardTest, ReturnOpensTheFirstFileFoundForTheTextAsItStands) {
    KeyFixture t(3);
    auto urls = std::make_shared<RecordingUrlOpener>();
    PlatformScope<UrlOpener> urlsScope{urls};
    const QUrl report = QUrl::fromLocalFile(t.f.home.file(QStringLiteral("report.txt")));
    const QUrl other = QUrl::fromLocalFile(t.f.home.file(QStringLiteral("report-old.txt")));
    FileSearch& files = FileSearch::shared();

    // A list that answers an older text is not opened.
    files.setResults({report, other}, QStringLiteral("repo"));
    t.state.setQuery("report");
    EXPECT_TRUE(t.press(Qt::Key_Return));
    EXPECT_TRUE(urls->opened.isEmpty());
    EXPECT_TRUE(LauncherController::shared().isShown());

    // An app that matches wins over the files.
    files.setResults({report, other}, QStringLiteral("Tool 1"));
    t.state.setQuery("Tool 1");
    EXPECT_TRUE(t.press(Qt::Key_Return));
    EXPECT_TRUE(urls->opened.isEmpty());
    // The last part expects the launcher to close, so it has to be open again here, whatever
    // starting the app did to it.
    LauncherController::shared().show();

    files.setResults({report, other}, QStringLiteral("report"));
    t.state.setQuery("report");
    EXPECT_TRUE(t.press(Qt::Key_Return));
    EXPECT_EQ(urls->opened, QList<QUrl>({report}));
    EXPECT_FALSE(LauncherController::shared().isShown());
    // Clears the shared search, so these files can't turn up under a later test's query.
    files.setResults({});
}

// Ctrl+0 switches between the filtered board and all apps, and unknown combinations are reported
// as unused. The 41 tiles fill a page of 35 and part of a second, so page 1 exists and the return
// to page 0 can be seen.
TEST(LauncherKeyboardTest, CtrlShortcuts) {
    KeyFixture t(40);
    EXPECT_FALSE(t.press(Qt::Key_3, Qt::ControlModifier, "3")); // no workspaces
    EXPECT_FALSE(t.press(Qt::Key_Y, Qt::ControlModifier | Qt::ShiftModifier, "\x19"));
    t.state.setPage(1);
    EXPECT_TRUE(t.press(Qt::Key_0, Qt::ControlModifier, "0"));
    EXPECT_TRUE(t.f.model().showAllApps());
    EXPECT_EQ(t.state.page(), 0);
    EXPECT_TRUE(t.press(Qt::Key_0, Qt::ControlModifier, "0"));
    EXPECT_FALSE(t.f.model().showAllApps());
    EXPECT_TRUE(t.press(Qt::Key_Q, Qt::ControlModifier, "\x11"));
    EXPECT_FALSE(LauncherController::shared().isShown());
}

// Setting a filter ends the view of all apps even when the filter is equal to the one already set,
// as the second call here shows.
TEST(LauncherKeyboardTest, ANewFocusFilterEndsAllAppsAndShowsTheFirstPage) {
    KeyFixture t(79);
    GridFilter filter;
    filter.folders = {t.folderID};
    t.f.model().setFocusFilter(filter);
    EXPECT_TRUE(t.press(Qt::Key_0, Qt::ControlModifier, "0"));
    ASSERT_TRUE(t.f.model().showAllApps());
    // With all apps shown there are 80 tiles on three pages, so page 2 is valid now but need not
    // be under the filter.
    t.state.setPage(2);

    t.f.model().setFocusFilter(filter);
    EXPECT_FALSE(t.f.model().showAllApps());
    EXPECT_EQ(t.state.page(), 0);
}

// A notch turns a page only when it starts a new run, judged by the gap to the notch before.
// Twelve notches 0.08 s apart last 0.88 s in all and still turn one page; two notches 0.3 s apart
// turn two.
TEST(LauncherPagingTest, EachRunOfWheelNotchesTurnsOnePage) {
    KeyFixture t(79);
    // The case with two slow notches has to reach page 2, which needs at least three pages.
    ASSERT_GE(t.state.pageCount(), 3);
    // A wheel here sends a line a notch; notches less than 0.1 s apart are
    // one turn of the wheel.
    struct Case {
        const char* name;
        int from;
        int count;
        double gap;
        double lines;
        int page;
    };
    const Case cases[] = {
        {"one notch down", 0, 1, 0, -1, 1},
        {"a quick run of four", 0, 4, 0.04, -1, 1},
        {"a long quick run", 0, 12, 0.08, -1, 1},
        {"two slow notches", 0, 2, 0.3, -1, 2},
        {"one notch up", 1, 1, 0, 1, 0},
        {"past the last page", 0, 9, 0.5, -1, t.state.pageCount() - 1},
    };
    double time = 10;
    for (const Case& c : cases) {
        t.state.setPage(c.from);
        // A pause of 5 s between cases, so the first notch of a case never continues the run of
        // the one before.
        time += 5;
        for (int i = 0; i < c.count; ++i) {
            LauncherScroll notch = wheel(c.lines);
            notch.time = time + i * c.gap;
            EXPECT_TRUE(t.state.handleScroll(notch)) << c.name;
        }
        time += c.count * c.gap;
        EXPECT_EQ(t.state.page(), c.page) << c.name;
    }
    t.state.setPage(0);

    // With the motion setting off a precise swipe adds up, momentum too.
    t.f.model().setPrefs([&] {
        Prefs p = t.f.model().prefs();
        p.moraMotion = false;
        return p;
    }());
    // Moves the fake clock past the page turns above, so they can't affect the swipe.
    t.f.clock->advance(1);
    LauncherScroll swipe;
    swipe.precise = true;
    swipe.dx = -30;
    swipe.phase = LauncherScroll::began;
    t.state.handleScroll(swipe);
    EXPECT_EQ(t.state.page(), 0);
    swipe.phase = LauncherScroll::noPhase;
    swipe.momentumPhase = LauncherScroll::changed;
    // The first -30 alone wasn't enough; with the momentum's -30 the sum of -60 turns the page.
    t.state.handleScroll(swipe);
    EXPECT_EQ(t.state.page(), 1);

    // Searching, an open folder or the vertical grid leave the event alone.
    t.state.setQuery("tool");
    EXPECT_FALSE(t.state.handleScroll(wheel(-5)));
    t.state.setQuery({});
    t.state.setOpenFolder(t.folderID);
    EXPECT_FALSE(t.state.handleScroll(wheel(-5)));
}

// Reduced motion has the effect of switching the motion setting off: swipes add up to a page turn
// instead of moving the strip under the fingers.
TEST(LauncherPagingTest, ReducedMotionTurnsPagesWithoutALiveDrag) {
    auto motion = std::make_shared<FakeMotionPreference>();
    PlatformScope<MotionPreference> motionScope{motion};
    KeyFixture t(79);
    t.state.setPageWidth(1000);
    // The program's own setting stays on, so the difference seen below comes from the system
    // preference.
    ASSERT_TRUE(t.f.model().prefs().moraMotion);
    LauncherScroll swipe;
    swipe.precise = true;
    swipe.dx = -30;
    swipe.phase = LauncherScroll::began;
    t.state.handleScroll(swipe);
    EXPECT_TRUE(t.state.dragging()) << "a live drag while motion is not reduced";
    swipe.phase = LauncherScroll::ended;
    t.state.handleScroll(swipe);
    // Clears the first drag and its page movement before the same swipe is tried again.
    t.state.reset();

    // Turned on while running: the same swipe adds up and turns a page.
    motion->set(true);
    t.f.clock->advance(1);
    swipe.phase = LauncherScroll::began;
    t.state.handleScroll(swipe);
    EXPECT_FALSE(t.state.dragging());
    swipe.phase = LauncherScroll::changed;
    t.state.handleScroll(swipe);
    EXPECT_FALSE(t.state.dragging());
    // Two events of -30 under one swipe, adding up to a single page turn.
    EXPECT_EQ(t.state.page(), 1);
}

// dragChanged() takes the whole distance since the drag began and a time stamp. From these come
// the strip's offset, damped beyond the ends, and a smoothed velocity; dragEnded() picks the page,
// and stepStrip() moves the strip to rest as the clock advances.
TEST(LauncherPagingTest, TrackpadDragFollowsRubberBandsAndSettles) {
    KeyFixture t(79);
    t.state.setPageWidth(1000);
    // Beyond the first page the strip is damped.
    t.state.dragChanged(1000, 10.0);
    EXPECT_NEAR(t.state.dragOffset(), 213.9, 0.1);
    // The first sample has no predecessor to measure from, so the least interval is used. The new
    // speed enters with a weight of 0.6: 0.6 x 1000 x 240 = 144000.
    EXPECT_NEAR(t.state.dragVelocity(), 0.6 * 1000 * 240, 1e-6); // dt at least 1/240 s
    t.state.dragEnded();
    EXPECT_EQ(t.state.page(), 0);
    EXPECT_TRUE(t.state.stripMoving());

    // A drag caught during the settle starts where the strip stands.
    t.f.clock->advance(0.05);
    t.state.stepStrip();
    const double live = t.state.dragOffset();
    EXPECT_NE(live, 0);
    t.state.dragChanged(0.0, 20.0);
    EXPECT_FALSE(t.state.stripMoving());
    // The new drag takes over the present offset. Starting from 0 instead would make the strip
    // jump under the fingers.
    EXPECT_DOUBLE_EQ(t.state.rawDrag(), live);

    t.state.dragChanged(-400, 20.2);
    // -400 in 0.2 s is -2000 per second, weighted with 0.6. Nothing of the earlier drag's speed is
    // left in it.
    EXPECT_NEAR(t.state.dragVelocity(), 0.6 * -2000, 1e-6);
    t.state.dragEnded(); // a fling to the next page
    EXPECT_EQ(t.state.page(), 1);
    EXPECT_FALSE(t.state.dragging());
    // The strip still stands where the fingers left it, then springs home.
    EXPECT_NEAR(t.state.dragOffset(), live - 400 + 1000, 1e-6);
    // At most 300 steps of 16 ms, about 4.8 s, so a spring that never rests fails the check below
    // instead of hanging the test.
    for (int i = 0; i < 300 && t.state.stripMoving(); ++i) {
        t.f.clock->advance(0.016);
        t.state.stepStrip();
    }
    // Compared exactly: at rest the offset is set to 0 and not merely close to it.
    EXPECT_EQ(t.state.dragOffset(), 0);

    // Closing in the middle of a drag leaves nothing moving.
    t.state.dragChanged(-10, 30.0);
    t.state.reset();
    EXPECT_FALSE(t.state.dragging());
    EXPECT_EQ(t.state.dragOffset(), 0);
}

// WheelPhases gives smooth scrolls the beginning and end that the events themselves lack. The
// first one after a quiet time begins a swipe, and 100 ms without another end it. Plain notches
// pass without a phase and don't start the timer.
TEST(LauncherPagingTest, X11SmoothScrollsGetPhasesFromQuietGaps) {
    std::vector<LauncherScroll> ends;
    // The end of a swipe comes from a timer and not from an event, so it is handed out through
    // this callback instead of a return value.
    WheelPhases phases([&](const LauncherScroll& s) { ends.push_back(s); });

    // An angle delta of 120 is one notch, hence -1 line.
    const LauncherScroll notch = phases.convert({}, {0, -120}, 1.0, false);
    EXPECT_FALSE(notch.precise);
    EXPECT_EQ(notch.phase, LauncherScroll::noPhase);
    EXPECT_DOUBLE_EQ(notch.dy, -1);
    EXPECT_FALSE(phases.quietTimer().isActive());

    // The first event already carries movement, so it is marked both began and changed; a receiver
    // that looked at began alone would lose that first step.
    const LauncherScroll first = phases.convert({}, {-24, 0}, 2.0, true);
    EXPECT_TRUE(first.precise);
    EXPECT_EQ(first.phase, LauncherScroll::began | LauncherScroll::changed);
    const LauncherScroll next = phases.convert({-5, 0}, {}, 2.01, true);
    EXPECT_EQ(next.phase, LauncherScroll::changed);
    EXPECT_DOUBLE_EQ(next.dx, -5);
    EXPECT_TRUE(phases.quietTimer().isActive());
    EXPECT_EQ(phases.quietTimer().interval(), 100);

    // Called directly in place of waiting for the 100 ms. Afterwards the next smooth event must
    // begin a new swipe.
    phases.finish(); // the quiet timer's work
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].phase, LauncherScroll::ended);
    EXPECT_EQ(phases.convert({-5, 0}, {}, 3.0, true).phase,
              LauncherScroll::began | LauncherScroll::changed);
}
