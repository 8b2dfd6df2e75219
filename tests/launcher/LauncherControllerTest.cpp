/*
 * Drives the one shared launcher controller through opening, hiding, rebuilding and its triggers,
 * and checks the panel, the state and the calls it makes to the platform. Most tests build a
 * PanelFixture, which replaces window fades with ManualAnimations: show() and hide() leave a fade
 * pending, and the controller finishes its change of state when the test completes that fade.
 * Platform services are swapped for fakes through scopes that live as long as the test. Timer work
 * is mostly run by invoking a timer's timeout directly, so dwell and delay times are checked as
 * intervals instead of being waited for. Content factories are static, so a test that sets one
 * also clears it.
 */
#include "launcher/LauncherController.h"

#include "launcher/LauncherState.h"
#include "launcher/grid/GridArea.h"
#include "launcher/grid/PagedGrid.h"
#include "launcher/panel/LauncherPanel.h"
#include "launcher/panel/LauncherRoot.h"
#include "launcher/search/FileSearch.h"
#include "platform/OwnWindows.h"
#include "support/FakeDesktopServices.h"
#include "support/FakeInputTap.h"
#include "support/FakeMotionPreference.h"
#include "support/ModelFixture.h"
#include "support/Wait.h"

#include <QAbstractAnimation>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <set>

using namespace velmora;
using namespace velmora::test;

namespace {

/// Fades that finish only when the test says so.
class ManualAnimations : public PanelAnimations {
public:
    // One call of fade(), kept with its target opacity and length so that a test can read the
    // length and complete it later.
    struct Fade {
        // Becomes null when the widget is deleted, which is how finishOne() knows that a rebuild
        // has destroyed the panel in the meantime.
        QPointer<QWidget> panel;
        double opacity;
        double seconds;
        // The controller's follow-up to the fade; for a hide it is what finally takes the launcher
        // out of the shown state.
        std::function<void()> done;
    };
    std::vector<Fade> pending;
    void fade(QWidget* panel, double opacity, double seconds, std::function<void()> done) override {
        // Nothing on the panel changes yet: its opacity keeps its old value until finishOne()
        // applies the new one.
        pending.push_back({panel, opacity, seconds, std::move(done)});
    }
    /// Finishes the oldest pending fade.
    void finishOne() {
        // ASSERT leaves only this function, so the test itself goes on after the failure.
        ASSERT_FALSE(pending.empty());
        // The fade is copied and removed before done() runs. The callback may start another fade,
        // and that push_back could move the vector's storage under a reference into it.
        Fade fade = pending.front();
        pending.erase(pending.begin());
        // A fade whose panel is gone is dropped without its callback, so a deleted panel can't
        // report that it finished.
        if (fade.panel) {
            fade.panel->setWindowOpacity(fade.opacity);
            fade.done();
        }
    }
    // Tests pending anew after each fade, so fades started by a done() callback are finished too.
    void finishAll() {
        while (!pending.empty())
            finishOne();
    }
};

/// The window manager's part, recorded.
class RecordingOwnWindows : public OwnWindows {
public:
    QList<quintptr> onAllDesktops;
    QList<quintptr> activated;
    void showOnAllDesktops(quintptr window) override { onAllDesktops << window; }
    void activate(quintptr window) override { activated << window; }
    // The callback is dropped: a test using this recorder hears of no focus change through it.
    void watchFocus(quintptr, std::function<void()>) override {}
};

// Model, one screen and held-back fades for a controller test. Members are set up in the order
// written, so the model fixture and the private file search exist before the references to the
// shared launcher and its state are taken, and are torn down after the members below them.
struct PanelFixture {
    ModelFixture f;
    // Typing in the panel starts a file search; a search of its own keeps a
    // pending one from reaching a later test's finder.
    Shared<FileSearch>::Scope fileSearch;
    std::shared_ptr<ManualAnimations> animations = std::make_shared<ManualAnimations>();
    LauncherController& launcher = LauncherController::shared();
    LauncherState& state = launcher.state();

    PanelFixture() {
        f.makeModel();
        // Full frame first, then the part left free by desktop panels. Heights count upwards from
        // the bottom here, so the missing 25 points (900 - 875) lie at the top of the screen.
        f.screens->list = {{"Main", QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 875)}};
        f.screens->mouse = {700, 450};
        launcher.setAnimations(animations);
    }
    // Edits a copy of the current preferences and sets it as a whole, so settings that the
    // callback doesn't touch keep their values.
    void setPrefs(const std::function<void(Prefs&)>& edit) {
        Prefs prefs = f.model().prefs();
        edit(prefs);
        f.model().setPrefs(prefs);
    }
};

} // namespace

/// Holds back every activation of the launcher panel, as a window manager
/// does that has not given it the focus yet (the offscreen platform activates
/// a window at once, before its first Expose).
class PanelActivationBlocker : public QObject {
public:
    // Returning true stops the event before the panel sees it. Other widgets, and other events of
    // the panel, pass through.
    bool eventFilter(QObject* watched, QEvent* event) override {
        return event->type() == QEvent::WindowActivate && qobject_cast<LauncherPanel*>(watched);
    }
};

// The panel asks for the focus once it is exposed and still without it, so the count is waited for
// after each show(). The blocker keeps the panel from learning of an activation, which would make
// the request needless.
TEST(LauncherControllerTest, ThePanelIsOnEveryDesktopOnceAndAsksForTheFocusAtEachShowing) {
    PanelFixture t;
    auto own = std::make_shared<RecordingOwnWindows>();
    const PlatformScope<OwnWindows> scope(own);
    PanelActivationBlocker blocker;
    // Installed on the application, the filter sees events before their receivers do. It has to be
    // in place before show(), since the offscreen platform activates the window right away.
    QCoreApplication::instance()->installEventFilter(&blocker);
    t.launcher.show();
    ASSERT_TRUE(t.launcher.panel());
    const quintptr id = t.launcher.panel()->winId();
    ASSERT_TRUE(waitUntil([&] { return own->activated.size() == 1; })) << own->activated.size();
    t.launcher.hide();
    // The hide must be complete before the next show(): during the fade, show() only brings the
    // panel to the front and is no new opening.
    t.animations->finishAll();
    t.launcher.show();
    ASSERT_TRUE(waitUntil([&] { return own->activated.size() == 2; })) << own->activated.size();
    EXPECT_EQ(own->onAllDesktops, QList<quintptr>{id}) << "built once, placed once";
    // The same id twice shows that the second opening used the same native window.
    EXPECT_EQ(own->activated, (QList<quintptr>{id, id}));
}

// prepare() builds a hidden panel that the next show() takes over, provided it still suits the
// desktop. Placing it on all desktops waits for the showing, so a panel that is made ahead and
// then dropped leaves no entry in onAllDesktops.
TEST(LauncherControllerTest, APanelMadeAheadIsTheOneTheFirstShowingShowsAndPlaces) {
    PanelFixture t;
    auto own = std::make_shared<RecordingOwnWindows>();
    const PlatformScope<OwnWindows> scope(own);
    auto overlays = std::make_shared<FakeOverlayWindows>();
    PlatformScope<OverlayWindows> overlayScope(overlays);
    // Set before prepare(), because the panel is made translucent or opaque when it is built.
    overlays->composited = true;
    t.launcher.prepare();
    QWidget* panel = t.launcher.panel();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(t.launcher.isShown());
    EXPECT_TRUE(own->onAllDesktops.isEmpty()) << "nothing is placed before it shows";
    t.launcher.prepare();
    EXPECT_EQ(t.launcher.panel(), panel) << "made once";

    t.launcher.show();
    EXPECT_EQ(t.launcher.panel(), panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(own->onAllDesktops, QList<quintptr>{panel->winId()});
    t.launcher.prepare(); // while shown: nothing
    EXPECT_EQ(t.launcher.panel(), panel);
    t.launcher.hide();
    t.animations->finishAll();

    // Dropped by a rebuild and made ahead again while the compositing
    // manager is there; gone by the showing: the showing makes its own, and
    // places it.
    t.launcher.rebuild();
    EXPECT_FALSE(t.launcher.panel());
    t.launcher.prepare();
    ASSERT_TRUE(t.launcher.panel());
    // The waiting panel was built translucent and no longer fits, so this show() replaces it
    // instead of using it.
    overlays->composited = false;
    t.launcher.show();
    const auto* shown = qobject_cast<const LauncherPanel*>(t.launcher.panel());
    ASSERT_TRUE(shown);
    EXPECT_FALSE(shown->translucent());
    // One entry for the first showing and one for this one. The panel dropped in between was never
    // shown and adds none.
    EXPECT_EQ(own->onAllDesktops.size(), 2);
    EXPECT_EQ(own->onAllDesktops.last(), t.launcher.panel()->winId());
    t.launcher.hide();
    t.animations->finishAll();
}

// Covers the order in which activation arrives first and exposure second. The request for the
// focus is tied to the exposure, so the panel has to remember that it was already activated during
// this opening.
TEST(LauncherControllerTest, ThePanelDoesNotAskForTheFocusOnceItHasIt) {
    PanelFixture t;
    auto own = std::make_shared<RecordingOwnWindows>();
    const PlatformScope<OwnWindows> scope(own);
    // The window manager gives the panel the focus before its first Expose
    // is handled; the user then chooses another window. Asking once the
    // panel is exposed would take the focus back from that window.
    t.launcher.show();
    QWidget* panel = t.launcher.panel();
    ASSERT_TRUE(panel);
    // The order is the point of the test: were the window exposed by now, the activation sent
    // below would come too late to hold the request back.
    ASSERT_FALSE(panel->windowHandle()->isExposed());
    QEvent activate(QEvent::WindowActivate);
    // sendEvent() delivers at once, without running the event loop, so the Expose can't slip in
    // ahead of it.
    QCoreApplication::sendEvent(panel, &activate);
    ASSERT_TRUE(waitUntil([&] { return panel->windowHandle()->isExposed(); }));
    // Gives a request queued by the Expose the chance to run; without this the empty list below
    // could merely mean that it had not run yet.
    QCoreApplication::processEvents();
    EXPECT_TRUE(own->activated.isEmpty()) << own->activated.size();

    // The next opening asks again.
    t.launcher.hide();
    t.animations->finishAll();
    t.launcher.show();
    ASSERT_TRUE(waitUntil([&] { return own->activated.size() == 1; })) << own->activated.size();
}

// Checks the two pure geometry functions with tables. Both take rectangles and pointers whose y
// grows upwards from the bottom of the screen.
TEST(LauncherControllerTest, FramesAndRippleOrigins) {
    struct FrameCase {
        const char* name;
        QRectF visible;
        bool cover;
        bool compact;
        QRectF frame;
    };
    const QRectF full(0, 0, 1440, 900);
    // A compact panel is 980 x 700 where it fits: (1440 - 980) / 2 = 230 and (900 - 700) / 2 =
    // 100. On 900 x 600 it shrinks to leave 40 points on each side: 900 - 80 = 820 and 600 - 80 =
    // 520.
    const FrameCase frames[] = {
        {"full screen over panels", QRectF(0, 0, 1440, 870), true, false, full},
        {"full screen beside panels", QRectF(0, 30, 1440, 840), false, false,
         QRectF(0, 30, 1440, 840)},
        {"compact 980 x 700 centred", QRectF(0, 0, 1440, 900), false, true,
         QRectF(230, 100, 980, 700)},
        {"compact on a small screen", QRectF(0, 0, 900, 600), false, true,
         QRectF(40, 40, 820, 520)},
    };
    for (const FrameCase& c : frames) {
        SCOPED_TRACE(c.name);
        // A panel that covers the desktop panels is measured from the full screen, otherwise from
        // the visible part. In the first case the visible height of 870 therefore has no effect.
        const QRectF screen = c.cover ? full : c.visible;
        EXPECT_EQ(LauncherController::panelFrame(screen, c.visible, c.cover, c.compact), c.frame);
    }

    struct RippleCase {
        const char* name;
        QRectF frame;
        QPointF pointer;
        GridMotion::Point origin;
    };
    // The origin is in fractions of the frame, with y turned to grow downwards: a pointer at the
    // top (900) gives a negative y, one at the bottom (0) a y above 1. Across, 720 / 1440 = 0.5.
    // For the compact panel (0 - 230) / 980 is about -0.235, yet -0.2 is expected: far-off
    // pointers are limited. A frame without a size still has to give finite numbers.
    const RippleCase ripples[] = {
        {"top left", full, {0, 900}, {0, -0.28125}},
        {"bottom centre", full, {720, 0}, {0.5, 1.28125}},
        {"outside a compact panel", QRectF(230, 100, 980, 700), {0, 900}, {-0.2, -0.3}},
        {"empty frame", QRectF(10, 10, 0, 0), {10, 10}, {0, 1.28125}},
    };
    for (const RippleCase& c : ripples) {
        SCOPED_TRACE(c.name);
        const GridMotion::Point p = LauncherController::rippleOrigin(c.frame, c.pointer);
        EXPECT_NEAR(p.x, c.origin.x, 1e-9);
        EXPECT_NEAR(p.y, c.origin.y, 1e-9);
    }
}

// The opening and the closing fade each have a normal and a reduced length, told apart here by the
// seconds handed to the animations.
TEST(LauncherControllerTest, ReducedMotionShortensTheWindowFades) {
    auto motion = std::make_shared<FakeMotionPreference>();
    motion->reduce = true;
    PlatformScope<MotionPreference> motionScope{motion};
    PanelFixture t;
    // One full cycle. Each half must leave exactly one pending fade and finish it, or the size
    // check of the next half fails.
    const auto openAndClose = [&](double in, double out) {
        t.launcher.show();
        ASSERT_EQ(t.animations->pending.size(), 1u);
        EXPECT_DOUBLE_EQ(t.animations->pending[0].seconds, in);
        t.animations->finishAll();
        t.launcher.hide();
        ASSERT_EQ(t.animations->pending.size(), 1u);
        EXPECT_DOUBLE_EQ(t.animations->pending[0].seconds, out);
        t.animations->finishAll();
    };
    openAndClose(0.12, 0.1);
    // The setting is read at each opening and closing.
    motion->set(false);
    openAndClose(0.22, 0.18);
}

// Walks through hidden, shown, fading out and hidden again. While fading out the launcher still
// counts as shown, but its state is no longer presented; only the end of the fade makes it hidden.
// The widget is kept throughout.
TEST(LauncherControllerTest, ShowHideStateMachineKeepsOnePanel) {
    PanelFixture t;
    t.launcher.show();
    QWidget* panel = t.launcher.panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(t.launcher.isShown());
    EXPECT_TRUE(t.state.presented());
    EXPECT_TRUE(panel->isVisible());
    ASSERT_EQ(t.animations->pending.size(), 1u);
    EXPECT_DOUBLE_EQ(t.animations->pending[0].seconds, 0.22);
    t.animations->finishAll();
    EXPECT_EQ(panel->windowOpacity(), 1.0);
    EXPECT_EQ(t.launcher.lastFrame(), QRectF(0, 0, 1440, 900));

    // Showing again keeps the state and runs no fade.
    t.state.setQuery("abc");
    t.launcher.show();
    EXPECT_EQ(t.state.query(), "abc");
    EXPECT_TRUE(t.animations->pending.empty());

    // A random id that names no folder is enough here: the check is that the finished hide clears
    // it.
    t.state.setOpenFolder(QUuid::createUuid());
    t.launcher.hide();
    EXPECT_TRUE(t.launcher.isShown());
    EXPECT_TRUE(t.launcher.hiding());
    EXPECT_FALSE(t.state.presented());
    // A toggle during the fade does nothing; show only brings it to front.
    t.launcher.hide();
    t.launcher.show();
    // Still the one fade of the first hide(): neither the second hide() nor the show() has added
    // or replaced any.
    ASSERT_EQ(t.animations->pending.size(), 1u);
    EXPECT_DOUBLE_EQ(t.animations->pending[0].seconds, 0.18);
    // Completing the fade runs the controller's callback, which ends the shown and the hiding
    // state, hides the widget and closes the folder.
    t.animations->finishAll();
    EXPECT_FALSE(t.launcher.isShown());
    EXPECT_FALSE(t.launcher.hiding());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(t.state.openFolder(), std::nullopt);

    // The next opening reuses the panel and resets the state.
    t.launcher.show();
    EXPECT_EQ(t.launcher.panel(), panel);
    EXPECT_EQ(t.state.query(), QString());
}

// Translucency belongs to a built panel, so show() compares it with the present compositing state
// and builds a new panel when they differ.
TEST(LauncherControllerTest, ThePanelIsTranslucentOnlyWhereACompositingManagerBlendsIt) {
    PanelFixture t;
    auto overlays = std::make_shared<FakeOverlayWindows>();
    PlatformScope<OverlayWindows> scope(overlays);
    const auto translucent = [&] {
        const auto* panel = qobject_cast<const LauncherPanel*>(t.launcher.panel());
        return panel && panel->translucent();
    };
    // The order covers a change to on, no change, and a change back to off.
    for (const bool composited : {false, true, true, false}) {
        overlays->composited = composited;
        t.launcher.show();
        EXPECT_EQ(translucent(), composited);
        EXPECT_EQ(t.launcher.panel()->testAttribute(Qt::WA_TranslucentBackground), composited);
        t.launcher.hide();
        t.animations->finishAll();
    }
    // Kept while the compositing manager stays.
    QWidget* panel = t.launcher.panel();
    t.launcher.show();
    EXPECT_EQ(t.launcher.panel(), panel);
}

// A rebuild may replace the panel while the old one is still fading out. The end of that old fade
// must not be taken for the end of the new panel, or the reopened launcher would be marked hidden.
TEST(LauncherControllerTest, ARebuildDuringTheHideFadeIsNotMarkedHiddenByIt) {
    PanelFixture t;
    t.launcher.show();
    t.animations->finishAll();
    QPointer<QWidget> old = t.launcher.panel();
    t.launcher.hide();
    t.setPrefs([](Prefs& p) { p.mode = Prefs::Mode::compact; }); // rebuilds
    t.launcher.rebuild();
    // The launcher was still shown (fading out): it reopens on a new panel.
    EXPECT_TRUE(t.launcher.isShown());
    // A guarded pointer is compared, so the check holds whether the old widget still exists or has
    // become null.
    EXPECT_NE(t.launcher.panel(), old.data());
    // Carries out pending deleteLater() calls now. Fades of widgets deleted this way then find a
    // null panel in finishOne() and skip their callback.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    t.animations->finishAll(); // the old fade ends after the new opening
    EXPECT_TRUE(t.launcher.isShown());
    EXPECT_FALSE(t.launcher.hiding());
    EXPECT_TRUE(t.launcher.panel()->isVisible());
    // Centred in the full 1440 x 900 frame, not in the visible 875: 100 points remain above and
    // below, so the rectangle is the same whichever way y is counted.
    EXPECT_EQ(t.launcher.panel()->geometry(), QRect(230, 100, 980, 700));
    EXPECT_TRUE(t.state.compact());
    // And it still answers keys: Ctrl+W hides it.
    QKeyEvent ctrlW(QEvent::KeyPress, Qt::Key_W, Qt::ControlModifier, "\x17");
    // Sent to the native window object, not to the widget, because that is where key presses from
    // the platform arrive. The new panel's window must be watched as the old one's was.
    QCoreApplication::sendEvent(t.launcher.panel()->windowHandle(), &ctrlW);
    EXPECT_TRUE(t.launcher.hiding());
}

// Events that reach the panel's window are offered to the launcher state before the widgets get
// them, and events of other windows are not.
TEST(LauncherControllerTest, KeysAndWheelOfThePanelGoToTheStateFirst) {
    PanelFixture t;
    t.launcher.show();
    t.animations->finishAll();
    QWindow* window = t.launcher.panel()->windowHandle();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    t.state.setQuery("x");
    QCoreApplication::sendEvent(window, &escape);
    EXPECT_EQ(t.state.query(), QString()); // back() cleared the search

    // Keys of another window of the app are left alone.
    QWidget other;
    // The widget needs to be shown first: without a native window, windowHandle() would be null.
    other.show();
    t.state.setQuery("x");
    QKeyEvent escape2(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(other.windowHandle(), &escape2);
    EXPECT_EQ(t.state.query(), "x");

    // No pixel delta and an angle delta of -600, which is five wheel notches of 120 downwards.
    QWheelEvent wheel({10, 10}, {10, 10}, {}, {0, -600}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // A search in progress would make the state leave the wheel event alone.
    t.state.setQuery({});
    QCoreApplication::sendEvent(window, &wheel);
    EXPECT_EQ(t.state.pageCount(), 1); // nothing to turn to, but it was used
    EXPECT_TRUE(wheel.isAccepted());
}

// Runs the real content, a LauncherRoot, and sends keys through Qt's normal focus handling. If a
// closed folder or menu kept the focus, the letters would not reach the search field and the query
// would lack them.
TEST(LauncherControllerTest, TypingReachesTheSearchAfterAFolderOrAMenuClosed) {
    PanelFixture t;
    QHash<QString, InstalledApp> apps;
    for (const char* id : {"org.example.a", "org.example.b", "org.example.c"})
        apps.insert(QString::fromLatin1(id),
                    InstalledApp{QString::fromLatin1(id), QString::fromLatin1(id).right(1),
                                 QStringLiteral("/apps/x.app")});
    t.f.model().setApps(apps);
    const QUuid folderID = QUuid::createUuid();
    // One loose app and one folder with the two others, so the grid shows both kinds of tile and
    // the folder can be found by its type.
    t.f.model().setBoard(
        Board({Tile::app("org.example.a"),
               Tile::folder(Folder{folderID, "F", {"org.example.b", "org.example.c"}, {}, {}, {}})},
              {}, {}, {}));
    LauncherController::setContentFactory([](LauncherState& state, QWidget* parent) {
        return new LauncherRoot(AppModel::shared(), state, parent);
    });
    // The factory is used when a panel is built, so a panel made earlier has to be replaced before
    // the showing.
    t.launcher.rebuild();
    t.launcher.show();
    t.animations->finishAll();
    QWidget* panel = t.launcher.panel();
    QWindow* window = panel->windowHandle();
    // Keys sent to an inactive window may find no focus widget, so the activation is awaited
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto* root = panel->findChild<LauncherRoot*>();
    ASSERT_TRUE(root);
    // Lets the tiles come to rest before their rectangles are read for the click.
    root->finishAnimations();
    TileGrid& grid = root->gridArea().paged();
    std::optional<TileGrid::Cell> folder;
    for (const TileGrid::Cell& cell : grid.cells())
        if (cell.tile.asFolder())
            folder = cell;
    ASSERT_TRUE(folder);

    // Types through the window, so the focus decides who gets each letter, and returns what
    // arrived in the query.
    const auto typeFire = [&] {
        for (const char c : {'f', 'i', 'r', 'e'})
            QTest::keyClick(window, c);
        return t.state.query();
    };
    // A folder opened with the pointer and closed with Escape.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, folder->rect.center().toPoint());
    ASSERT_EQ(t.state.openFolder(), folderID);
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_EQ(t.state.openFolder(), std::nullopt);
    root->finishAnimations();
    EXPECT_EQ(typeFire(), QStringLiteral("fire"));

    // The background's menu closed with Escape.
    t.state.setQuery({});
    // Queued before the menu opens. A menu that runs its own event loop keeps sendEvent() below
    // from returning, and this timer then fires inside that loop and closes it.
    QTimer::singleShot(0, [] {
        if (QWidget* menu = QApplication::activePopupWidget())
            QTest::keyClick(menu, Qt::Key_Escape);
    });
    // The bottom left corner, 5 points in from each edge, is meant to hit the background and not a
    // tile.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, {5, panel->height() - 5},
                                panel->mapToGlobal(QPoint(5, panel->height() - 5)));
    QCoreApplication::sendEvent(root, &menuEvent);
    EXPECT_EQ(typeFire(), QStringLiteral("fire"));

    t.launcher.hide();
    t.animations->finishAll();
    LauncherController::setContentFactory({});
    // Replaces the panel that still holds a LauncherRoot, so that the next test doesn't start with
    // it.
    t.launcher.rebuild();
}

// A lost focus doesn't hide the launcher at once. It starts a 50 ms timer, and only its timeout
// looks at where the focus went; keepOpen stops the timer from being started at all.
TEST(LauncherControllerTest, LosingTheFocusHidesAfterTheCheckUnlessKeptOpen) {
    PanelFixture t;
    t.launcher.show();
    t.animations->finishAll();

    t.state.setKeepOpen(true);
    t.launcher.panelLostFocus();
    EXPECT_FALSE(t.launcher.autoHideTimer().isActive());

    t.state.setKeepOpen(false);
    t.launcher.panelLostFocus();
    ASSERT_TRUE(t.launcher.autoHideTimer().isActive());
    EXPECT_EQ(t.launcher.autoHideTimer().interval(), 50);
    // Another window of the program holds the focus: stays open.
    QWidget dialog;
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // The pending timeout is cancelled and then run by hand, so the check happens exactly once and
    // at this point. The direct connection makes it complete before the next line.
    t.launcher.autoHideTimer().stop();
    QMetaObject::invokeMethod(&t.launcher.autoHideTimer(), "timeout", Qt::DirectConnection);
    EXPECT_FALSE(t.launcher.hiding());

    // The focus went to another program: the check hides the launcher.
    dialog.hide();
    // No active window in this program stands for a focus that has moved to another one.
    QApplication::setActiveWindow(nullptr);
    t.launcher.panelLostFocus();
    QMetaObject::invokeMethod(&t.launcher.autoHideTimer(), "timeout", Qt::DirectConnection);
    EXPECT_TRUE(t.launcher.hiding());
}

// The corner of the 1440 x 900 screen is at (1440, 900) with y growing upwards, and its margin is
// 2 points: x = 1438 is inside, 1437 is not. Entering starts a 180 ms dwell, its end toggles the
// launcher, and the pointer has to leave before the corner can act again.
TEST(LauncherTriggersTest, TheHotCornerTogglesAfterADwellAndRearmsOnLeaving) {
    PanelFixture t;
    auto pointer = std::make_shared<FakePointerMotion>();
    PlatformScope<PointerMotion> pointerScope(pointer);
    t.setPrefs([](Prefs& p) { p.hotCorner = Prefs::Corner::topRight; });
    t.launcher.updateTriggers();
    ASSERT_TRUE(t.launcher.cornerWatching());

    pointer->moveTo({1437, 898}); // one point outside the margin
    EXPECT_FALSE(t.launcher.cornerTimer().isActive());
    pointer->moveTo({1438, 898});
    ASSERT_TRUE(t.launcher.cornerTimer().isActive());
    EXPECT_EQ(t.launcher.cornerTimer().interval(), 180);
    pointer->moveTo({700, 400}); // leaving cancels the dwell
    EXPECT_FALSE(t.launcher.cornerTimer().isActive());

    pointer->moveTo({1439, 899});
    QMetaObject::invokeMethod(&t.launcher.cornerTimer(), "timeout", Qt::DirectConnection);
    // Invoking timeout doesn't stop the timer, so it is stopped here; otherwise it would still be
    // active and the check after the next move would fail.
    t.launcher.cornerTimer().stop();
    EXPECT_TRUE(t.launcher.isShown());
    pointer->moveTo({1439, 899.5}); // resting there does nothing more
    EXPECT_FALSE(t.launcher.cornerTimer().isActive());
    pointer->moveTo({100, 100});
    pointer->moveTo({1439, 899});
    EXPECT_TRUE(t.launcher.cornerTimer().isActive());

    // Turning the corner off stops listening and the dwell.
    t.setPrefs([](Prefs& p) { p.hotCorner = Prefs::Corner::off; });
    // Triggers are brought in line with the preferences here: this call drops the pointer observer
    // and the dwell that was started above.
    t.launcher.updateTriggers();
    EXPECT_FALSE(t.launcher.cornerWatching());
    EXPECT_FALSE(t.launcher.cornerTimer().isActive());
    EXPECT_TRUE(pointer->observers.empty());
}

// Pinch steps are summed until the reset timer ends the burst. Here -0.2 and -0.2 make -0.4, which
// is too little, and a further -0.1 brings the sum to -0.5 and opens the launcher.
TEST(LauncherTriggersTest, PinchesAddUpWithinABurstAndARefusedTapSaysSo) {
    PanelFixture t;
    auto tap = std::make_shared<FakeInputTap>();
    PlatformScope<InputTap> tapScope(tap);
    t.setPrefs([](Prefs& p) { p.pinch = true; });
    t.launcher.updateTriggers();
    ASSERT_TRUE(t.launcher.pinchWatching());

    tap->send(InputTap::Magnify{0.5}); // spreading while hidden opens nothing
    EXPECT_FALSE(t.launcher.isShown());
    // Ends the burst, so the spreading of 0.5 can't offset the pinches that follow.
    QMetaObject::invokeMethod(&t.launcher.pinchReset(), "timeout", Qt::DirectConnection);
    EXPECT_EQ(t.launcher.pinchSum(), 0);
    tap->send(InputTap::Magnify{-0.2});
    tap->send(InputTap::Magnify{-0.2});
    EXPECT_FALSE(t.launcher.isShown());
    tap->send(InputTap::Key{131}); // keys are not the pinch's
    tap->send(InputTap::Magnify{-0.1});
    EXPECT_TRUE(t.launcher.isShown());
    // The sum starts over with the opening, so the same steps can't count twice, while the reset
    // timer is still running.
    EXPECT_EQ(t.launcher.pinchSum(), 0);
    EXPECT_TRUE(t.launcher.pinchReset().isActive());

    tap->allowed = false;
    // An older toast with the same text would otherwise satisfy the check below.
    ModelFixture::clearToast();
    t.launcher.updateTriggers();
    EXPECT_FALSE(t.launcher.pinchWatching());
    EXPECT_EQ(ModelFixture::lastToast(),
              "A pinch can't open velmora here: this desktop doesn't pass trackpad pinches on "
              "to programs");
}

// Opens, searches and hides with the real content, then lists each registered timer and running
// animation it can reach. A new repeating timer that isn't stopped on hiding makes this test fail
// with its owner's class and name.
TEST(LauncherControllerTest, TheHiddenIdleLauncherRunsOnlyTheMinuteTick) {
    // Uses the model fixture alone: with ManualAnimations the fades would wait for a finishAll()
    // instead of ending by themselves.
    ModelFixture f;
    const Shared<FileSearch>::Scope fileSearch;
    f.makeModel();
    LauncherController::setContentFactory([](LauncherState& state, QWidget* parent) {
        return new LauncherRoot(AppModel::shared(), state, parent);
    });
    f.start(); // hot keys, triggers, the controller setting (on), the minute tick
    LauncherController& launcher = LauncherController::shared();
    launcher.show();
    launcher.state().setQuery("app");
    launcher.hide();
    LauncherController::setContentFactory({});

    // The timers and running animations of the app's services and windows.
    const auto running = [&] {
        // A set, because one object can be reached several ways: a child widget is found through
        // its parent and again through allWidgets().
        std::set<QObject*> objects;
        const auto add = [&](QObject* root) {
            objects.insert(root);
            for (QObject* child : root->findChildren<QObject*>())
                objects.insert(child);
        };
        for (QObject* root : std::initializer_list<QObject*>{
                 qApp, &f.model(), &launcher, &ControllerInput::shared(), &HotkeyCenter::shared(),
                 &StatusMenu::shared(), &IconCache::shared(), &FileSearch::shared()})
            add(root);
        for (QWidget* widget : QApplication::allWidgets())
            add(widget);
        QStringList out;
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        for (QObject* o : objects) {
            if (o == f.model().minuteTimer())
                continue;
            // Asking the event dispatcher finds an object's timers however they were started, be
            // it QTimer or startTimer().
            for (const QAbstractEventDispatcher::TimerInfo& timer : dispatcher->registeredTimers(o))
                out << QStringLiteral("%1 \"%2\" every %3 ms")
                           .arg(QLatin1String(o->metaObject()->className()), o->objectName())
                           .arg(timer.interval);
            const auto* animation = qobject_cast<QAbstractAnimation*>(o);
            if (animation && animation->state() == QAbstractAnimation::Running)
                out << QStringLiteral("animation \"%1\"").arg(animation->objectName());
        }
        return out;
    };
    // The minute timer is left out of the list, so its running is checked separately.
    ASSERT_TRUE(f.model().minuteTimer() && f.model().minuteTimer()->isActive());
    // Whatever was started by the opening ends on its own (search debounce,
    // fades, springs); then nothing is left.
    EXPECT_TRUE(waitUntil([&] { return running().isEmpty(); }))
        << running().join(QLatin1String("; ")).toStdString();
}
