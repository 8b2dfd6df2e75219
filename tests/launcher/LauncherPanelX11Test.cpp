// The launcher panel on a real X11 display with a window manager: the global
// hot key, the window's place, its focus and the backdrop.

#include "launcher/LauncherController.h"
#include "launcher/LauncherState.h"
#include "launcher/grid/GridArea.h"
#include "launcher/grid/PagedGrid.h"
#include "launcher/grid/SearchBar.h"
#include "launcher/grid/TilePainter.h"
#include "launcher/panel/LauncherPanel.h"
#include "launcher/panel/LauncherRoot.h"
#include "platform/local/LocalGlobalHotkeys.h"
#include "platform/local/LocalOverlayWindows.h"
#include "platform/local/LocalScreens.h"
#include "platform/local/X11Desktop.h"
#include "platform/local/X11OwnWindows.h"
#include "support/ModelFixture.h"
#include "support/X11Child.h"
#include "support/X11Fixture.h"

#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <string>

// Xlib after every Qt header.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace velmora;
using namespace velmora::test;

namespace {

bool waitFor(const std::function<bool()>& condition, int ms = kWaitMs) {
    return waitUntil(condition, ms);
}

/// Another client of the display: the user's keyboard and another program.
class OtherClient {
public:
    OtherClient() : display_(XOpenDisplay(nullptr)) {}
    ~OtherClient() {
        if (display_)
            XCloseDisplay(display_);
    }
    bool ok() const { return display_ != nullptr; }

    /// Presses the keys in order and lets them go in reverse, as a chord.
    void chord(std::initializer_list<KeySym> keys) {
        for (const KeySym key : keys)
            XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, key), True, CurrentTime);
        for (auto it = std::rbegin(keys); it != std::rend(keys); ++it)
            XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, *it), False, CurrentTime);
        XSync(display_, False);
    }
    /// Types lower-case letters.
    void type(const char* letters) {
        for (const char* c = letters; *c; ++c)
            chord({KeySym(XK_a + (*c - 'a'))});
    }

    /// Paints the desktop in one colour.
    void paintDesktop(QRgb colour) {
        const Window root = DefaultRootWindow(display_);
        XSetWindowBackground(display_, root, colour & 0xFFFFFF);
        XClearWindow(display_, root);
        XSync(display_, False);
    }

    /// Moves the pointer to a place on the screen (root coordinates).
    void pointAt(QPoint at) {
        XTestFakeMotionEvent(display_, -1, at.x(), at.y(), CurrentTime);
        XSync(display_, False);
    }
    /// Presses or lets go of the left button.
    void leftButton(bool down) {
        XTestFakeButtonEvent(display_, 1, down ? True : False, CurrentTime);
        XSync(display_, False);
    }
    /// The colour on screen at a point (root coordinates).
    QRgb pixelAt(QPoint at) {
        XImage* image = XGetImage(display_, DefaultRootWindow(display_), at.x(), at.y(), 1, 1,
                                  AllPlanes, ZPixmap);
        if (!image)
            return 0;
        const QRgb colour = QRgb(XGetPixel(image, 0, 0)) | 0xFF000000u;
        XDestroyImage(image);
        return colour;
    }

    /// Maps a plain window of this client and waits until the manager shows it.
    Window openWindow() {
        const Window w = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 50, 50, 300,
                                             200, 0, 0, WhitePixel(display_, 0));
        XMapWindow(display_, w);
        XSync(display_, False);
        waitFor([&] {
            XWindowAttributes a{};
            return XGetWindowAttributes(display_, w, &a) && a.map_state == IsViewable;
        });
        return w;
    }
    /// Asks the manager to activate `window`, as a task bar does.
    void activate(Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2; // from a pager: the user's own request
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, DefaultRootWindow(display_), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XSync(display_, False);
    }

    /// The user typed in `window` just now: its _NET_WM_USER_TIME is the
    /// server's time, as toolkits set it on every key press.
    void touch(Window window) {
        const Atom userTime = XInternAtom(display_, "_NET_WM_USER_TIME", False);
        XSelectInput(display_, window, PropertyChangeMask);
        XChangeProperty(display_, window, XA_STRING, XA_STRING, 8, PropModeAppend, nullptr, 0);
        XEvent event{};
        XWindowEvent(display_, window, PropertyChangeMask, &event);
        const unsigned long now = event.xproperty.time;
        XChangeProperty(display_, window, userTime, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&now), 1);
        XSync(display_, False);
    }

    /// The window's place in root coordinates and whether it is on screen.
    QRect placeOf(Window window) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(display_, window, &a) || a.map_state != IsViewable)
            return {};
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
        return QRect(x, y, a.width, a.height);
    }
    /// Whether `window` is a child of the root: a window manager has let it
    /// go (or never framed it).
    bool unframed(Window window) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, window, &root, &parent, &children, &count))
            return false;
        if (children)
            XFree(children);
        return parent == root;
    }
    Window focus() {
        Window w = 0;
        int revert = 0;
        XGetInputFocus(display_, &w, &revert);
        return w;
    }

private:
    Display* display_;
};

/// A model with a few apps, the grid hosted in the panel, and this display's
/// screens and global hot keys.
struct X11Panel {
    ModelFixture f;
    PlatformScope<Screens> screens{std::make_shared<LocalScreens>()};
    PlatformScope<GlobalHotkeys> keys{std::make_shared<LocalGlobalHotkeys>(true)};
    PlatformScope<OwnWindows> own{std::make_shared<X11OwnWindows>(X11Desktop::openAppDisplay())};
    LauncherController& launcher = LauncherController::shared();
    OtherClient user;

    X11Panel() {
        LauncherController::setContentFactory([](LauncherState& state, QWidget* parent) {
            return new LauncherRoot(AppModel::shared(), state, parent);
        });
        f.makeModel();
        QHash<QString, InstalledApp> apps;
        std::vector<Tile> tiles;
        for (int i = 0; i < 12; ++i) {
            const QString id = QStringLiteral("com.example.app%1").arg(i);
            apps.insert(id, InstalledApp{id, QStringLiteral("App %1").arg(i), "/apps/" + id});
            tiles.push_back(Tile::app(id));
        }
        f.model().setApps(apps);
        f.model().setBoard(Board(tiles, {}, {}, {}));
    }
    ~X11Panel() { LauncherController::setContentFactory({}); }

    /// Ctrl+Alt+Space, which the window manager leaves alone.
    void useFreeHotKey() {
        Prefs prefs = f.model().prefs();
        prefs.toggleShortcut =
            Shortcut{velmora::KeyCode::Space, Shortcut::Control | Shortcut::Option,
                     QStringLiteral("Space"), false};
        f.model().setPrefs(prefs);
        f.model().registerShortcuts();
    }
    void pressHotKey() { user.chord({XK_Control_L, XK_Alt_L, XK_space}); }

    bool onScreen() {
        QWidget* panel = launcher.panel();
        return launcher.isShown() && !launcher.hiding() && panel &&
               !user.placeOf(panel->winId()).isEmpty();
    }
    bool offScreen() {
        QWidget* panel = launcher.panel();
        return !launcher.isShown() && panel && user.placeOf(panel->winId()).isEmpty();
    }
    /// The panel holds the keyboard, for the server and for Qt (which has
    /// then also sent its own requests for the focus), and the launcher has
    /// heard so: it asks for the focus no more.
    bool focused() {
        QWidget* panel = launcher.panel();
        return panel && user.focus() == panel->winId() && panel->isActiveWindow() &&
               !launcher.askingForFocus();
    }
    /// What a failed wait says: the launcher's state, the panel's place and
    /// where the keyboard is (0: nowhere, 1: the window under the pointer).
    std::string describe() {
        QWidget* panel = launcher.panel();
        const QRect place = panel ? user.placeOf(panel->winId()) : QRect();
        return "shown " + std::to_string(launcher.isShown()) + ", hiding " +
               std::to_string(launcher.hiding()) + ", panel " +
               (panel ? std::to_string(panel->winId()) : std::string("none")) + " at " +
               std::to_string(place.x()) + "," + std::to_string(place.y()) + " " +
               std::to_string(place.width()) + "x" + std::to_string(place.height()) +
               ", focus on window " + std::to_string(user.focus());
    }
    LauncherRoot& root() {
        return *qobject_cast<LauncherRoot*>(
            static_cast<LauncherPanel*>(launcher.panel())->content());
    }
};

} // namespace

TEST(LauncherPanelX11Test, TheHotKeyShowsAFocusedPanelOverTheScreenAndHidesIt) {
    VELMORA_RUN_ON_X11_DISPLAY();
    X11Panel t;
    ASSERT_TRUE(t.user.ok());

    // The default Alt+Space is the window menu key of this window manager:
    // the grab is refused, said so, and the setting kept. (Asked until the
    // manager holds its keys: it may take them a moment after it manages
    // windows.)
    EXPECT_TRUE(waitFor([&] {
        t.f.model().registerShortcuts();
        const std::vector<HotkeyAction>& refused = HotkeyCenter::shared().refused();
        return std::find(refused.begin(), refused.end(),
                         HotkeyAction::of(HotkeyAction::Kind::toggle)) != refused.end();
    }));

    t.useFreeHotKey();
    ASSERT_TRUE(HotkeyCenter::shared().refused().empty());
    const QRgb desktop = qRgb(200, 40, 30);
    t.user.paintDesktop(desktop);

    t.pressHotKey();
    ASSERT_TRUE(waitFor([&] { return t.onScreen(); })) << t.describe();
    QWidget* panel = t.launcher.panel();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(screen, QRect(0, 0, 1280, 800));
    EXPECT_TRUE(waitFor([&] { return t.user.placeOf(panel->winId()) == screen; }))
        << "the panel is at " << t.user.placeOf(panel->winId()).x() << ","
        << t.user.placeOf(panel->winId()).y() << " " << t.user.placeOf(panel->winId()).width()
        << "x" << t.user.placeOf(panel->winId()).height();
    EXPECT_EQ(panel->geometry(), screen);

    // The blurred desktop lies behind the grid, darkened, not the dim veil.
    const QImage look = t.root().grab().toImage();
    const QRgb corner = look.pixel(4, look.height() - 4);
    EXPECT_GT(qRed(corner), 100) << "corner " << std::hex << corner;
    EXPECT_LT(qGreen(corner), 60);

    // The panel takes the keyboard without a click: typing lands in the search.
    ASSERT_TRUE(waitFor([&] { return t.focused(); }))
        << "the focus is on window " << t.user.focus();
    t.user.type("ab");
    EXPECT_TRUE(waitFor([&] { return t.launcher.state().query() == QLatin1String("ab"); }))
        << t.launcher.state().query().toStdString();
    EXPECT_EQ(t.root().searchBar().field().text(), QStringLiteral("ab"));

    t.pressHotKey();
    EXPECT_TRUE(waitFor([&] { return t.offScreen(); })) << t.describe();

    // And again: the same window comes back, focused.
    t.pressHotKey();
    ASSERT_TRUE(waitFor([&] { return t.onScreen(); })) << t.describe();
    EXPECT_EQ(t.launcher.panel(), panel);
    ASSERT_TRUE(waitFor([&] { return t.focused(); })) << t.describe();
    EXPECT_EQ(t.launcher.state().query(), QString());
    t.user.type("c");
    EXPECT_TRUE(waitFor([&] { return t.launcher.state().query() == QLatin1String("c"); }))
        << t.launcher.state().query().toStdString();
}

TEST(LauncherPanelX11Test, APanelShownAgainWhileTheWindowManagerIsBusyStaysAndGetsTheFocus) {
    VELMORA_RUN_ON_X11_DISPLAY();
    X11Panel t;
    ASSERT_TRUE(t.user.ok());
    t.useFreeHotKey();
    t.pressHotKey();
    ASSERT_TRUE(waitFor([&] { return t.onScreen() && t.focused(); })) << t.describe();
    t.pressHotKey();
    ASSERT_TRUE(waitFor([&] { return t.offScreen(); })) << t.describe();
    // The manager has let the hidden panel go: held while it still framed
    // it, the next show would put the panel back on screen without it.
    ASSERT_TRUE(waitFor([&] { return t.user.unframed(t.launcher.panel()->winId()); }))
        << t.describe();

    // Shown again at once while the window manager cannot run: Qt, which
    // still counted the panel focused from the last showing, learns that
    // the focus left it when none came back within its moment.
    ASSERT_TRUE(holdWindowManager(true));
    struct LetGo {
        ~LetGo() { holdWindowManager(false); }
    } letGo;
    t.pressHotKey();
    ASSERT_TRUE(waitFor([&] { return t.launcher.isShown(); })) << t.describe();
    QWidget* panel = t.launcher.panel();
    ASSERT_TRUE(waitFor([&] { return !panel->isActiveWindow(); })) << t.describe();
    // That loss belongs to the last showing: the panel stays (a hide would
    // follow the loss within a twentieth of a second).
    EXPECT_FALSE(waitFor([&] { return !t.launcher.isShown() || t.launcher.hiding(); }, 1000))
        << t.describe();

    // Once the manager runs again the panel comes up and gets the keyboard.
    ASSERT_TRUE(holdWindowManager(false));
    ASSERT_TRUE(waitFor([&] { return t.onScreen(); })) << t.describe();
    ASSERT_TRUE(waitFor([&] { return t.focused(); })) << t.describe();
    t.user.type("c");
    EXPECT_TRUE(waitFor([&] { return t.launcher.state().query() == QLatin1String("c"); }))
        << t.launcher.state().query().toStdString();
}

TEST(LauncherPanelX11Test, AShowSendsTheExposedScreenOnce) {
    VELMORA_RUN_ON_X11_DISPLAY();
    X11Panel t;
    ASSERT_TRUE(t.user.ok());
    t.useFreeHotKey();
    const QRgb desktop = qRgb(200, 40, 30);
    t.user.paintDesktop(desktop);

    // What reaches the panel's window past the panel's own watch: the
    // exposures, and the paint events right after one, each of which would
    // send the whole exposed screen to the display server again.
#pragma push_macro("Expose")
#undef Expose // Xlib's event number, not the toolkit's
    struct Counter : QObject {
        int exposures = 0;
        int repeats = 0;
        bool afterExposure = false;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Expose) {
                ++exposures;
                afterExposure = true;
            } else if (event->type() == QEvent::Paint && event->spontaneous()) {
                repeats += afterExposure;
            } else {
                afterExposure = false;
            }
            return false;
        }
    } counter;
#pragma pop_macro("Expose")
    t.launcher.prepare();
    ASSERT_TRUE(t.launcher.panel() && t.launcher.panel()->windowHandle());
    t.launcher.panel()->windowHandle()->installEventFilter(&counter);

    for (int show = 0; show < 2; ++show) {
        const int before = counter.exposures;
        t.pressHotKey();
        ASSERT_TRUE(waitFor([&] { return t.onScreen() && counter.exposures > before; }))
            << t.describe();
        EXPECT_EQ(counter.repeats, 0);
        // The exposure's own painting reaches the screen (which the
        // display server may take a moment to show another client): the
        // blurred desktop, darkened by the veil, where no later frame
        // paints.
        QRgb corner = 0;
        EXPECT_TRUE(waitFor([&] {
            corner = t.user.pixelAt(QPoint(4, 796));
            return qRed(corner) > 100 && qRed(corner) < 180;
        })) << "corner "
            << std::hex << corner;
        t.pressHotKey();
        ASSERT_TRUE(waitFor([&] { return t.offScreen(); })) << t.describe();
        // The next show reads the bare desktop, not what is left of this
        // one's panel on a slow display server (darkened twice).
        ASSERT_TRUE(waitFor([&] { return t.user.pixelAt(QPoint(4, 796)) == desktop; }))
            << "corner " << std::hex << t.user.pixelAt(QPoint(4, 796));
    }
}

TEST(LauncherPanelX11Test, FocusMovingToAnotherWindowHidesThePanel) {
    VELMORA_RUN_ON_X11_DISPLAY();
    X11Panel t;
    ASSERT_TRUE(t.user.ok());
    const Window other = t.user.openWindow();
    t.useFreeHotKey();

    // Twice: the window made by the first opening and the one kept after.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The user was typing in the other program when pressing the hot
        // key: the launcher still takes the focus from it.
        t.user.activate(other);
        ASSERT_TRUE(waitFor([&] { return t.user.focus() == other; }));
        t.user.touch(other);
        t.pressHotKey();
        ASSERT_TRUE(waitFor([&] { return t.onScreen(); }));
        ASSERT_TRUE(waitFor([&] { return t.focused(); }))
            << "the focus is on window " << t.user.focus();

        t.user.activate(other);
        EXPECT_TRUE(waitFor([&] { return t.offScreen(); }));
    }
}

TEST(LauncherPanelX11Test, ADraggedTileShowsInItsOwnShapeWithoutACompositor) {
    VELMORA_RUN_ON_X11_DISPLAY();
    X11Panel t;
    ASSERT_TRUE(t.user.ok());
    // The fixture's display runs no compositing manager.
    const PlatformScope<OverlayWindows> overlays{
        std::make_shared<LocalOverlayWindows>(X11Desktop::openAppDisplay())};
    ASSERT_FALSE(Platform::get<OverlayWindows>().compositing());
    Prefs prefs = t.f.model().prefs();
    prefs.backdrop = Prefs::Backdrop::dim;
    t.f.model().setPrefs(prefs);
    t.user.paintDesktop(qRgb(0, 0, 0));
    t.launcher.show();
    ASSERT_TRUE(waitFor([&] { return t.onScreen(); }));
    t.root().finishAnimations();
    TileGrid& grid = t.root().gridArea().paged();
    const std::optional<TileGrid::Cell> cell = grid.cellFor(QStringLiteral("app:com.example.app0"));
    ASSERT_TRUE(cell);
    const QPoint start = grid.mapToGlobal(TilePainter::iconRect(cell->rect, 88).center().toPoint());

    // An empty spot of the panel below the last row of tiles: only the dim
    // look lies beneath it.
    double lowest = 0;
    for (const TileGrid::Cell& each : grid.cells())
        lowest = std::max(lowest, each.rect.bottom());
    const QPoint empty = grid.mapToGlobal(QPoint(int(cell->rect.center().x()), int(lowest) + 140));
    ASSERT_LT(empty.y(), QGuiApplication::primaryScreen()->geometry().bottom() - 100);

    // While the drag runs: the drag window is carried to the empty spot, and
    // the colour at its corner is read there, then Escape ends the drag.
    std::optional<QRgb> corner;
    QTimer probe;
    int shown = 0;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        for (QWindow* window : QGuiApplication::allWindows()) {
            if (!window->inherits("QShapedPixmapWindow") || !window->isVisible())
                continue;
            // Elsewhere its corner would lie over a tile (its own, at first).
            if (!window->geometry().contains(empty)) {
                t.user.pointAt(empty);
                shown = 0;
                return;
            }
            // The server shows it where Qt put it, then a few turns pass so
            // that it is painted.
            if (t.user.placeOf(window->winId()) != window->geometry()) {
                shown = 0;
                return;
            }
            if (++shown < 6)
                return;
            corner = t.user.pixelAt(window->geometry().topLeft() + QPoint(1, 1));
            probe.stop();
            t.user.chord({XK_Escape});
            t.user.leftButton(false);
            return;
        }
    });
    probe.start(50);
    t.user.pointAt(start);
    t.user.leftButton(true);
    for (int step = 1; step <= 6; ++step) {
        QTest::qWait(30);
        t.user.pointAt(start + QPoint(12 * step, 16 * step));
    }
    ASSERT_TRUE(waitFor([&] { return corner.has_value(); })) << "no drag window showed";
    t.user.leftButton(false);
    // The launcher's dim look shows at the corner, not the window colour
    // of a square drag window.
    EXPECT_LT(qGray(*corner), 120) << "corner " << QColor(*corner).name().toStdString();
    t.launcher.hide();
}
