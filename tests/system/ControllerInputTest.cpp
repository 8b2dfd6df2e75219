/*
 * Exercises ControllerInput from end to end: controller events go in through a GameControllers
 * service, and the effect is read from the shared LauncherController and from the input's own
 * timers. Two services feed it, the SDL one with a virtual joystick and a scripted fake. The tests
 * do not wait for the pump timer; they change the device or the fake and then call pump() by hand,
 * so each step has been handled before the next check. The service has to be installed before
 * update() looks at it, and time between stick steps comes from the model fixture's clock.
 */
#include "system/ControllerInput.h"

#include "launcher/LauncherController.h"
#include "launcher/LauncherState.h"
#include "platform/GameControllers.h"
#include "platform/local/SdlGameControllers.h"
#include "support/ModelFixture.h"

#include <QTimer>

#include <SDL.h>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

/// A model with 20 loose apps and one virtual game controller attached
/// through SDL, driven by setting its buttons and axes.
struct PadFixture {
    ModelFixture f;
    // Members are initialised in declaration order, so the SDL service is installed before
    // ControllerInput::shared() is asked for below, and it is removed after the destructor body
    // has run.
    PlatformScope<GameControllers> controllers{std::make_shared<SdlGameControllers>()};
    int device = -1;
    SDL_Joystick* pad = nullptr;
    ControllerInput& input = ControllerInput::shared();
    LauncherController& launcher = LauncherController::shared();

    PadFixture() {
        f.makeModel();
        QHash<QString, InstalledApp> apps;
        std::vector<Tile> tiles;
        for (int i = 0; i < 20; ++i) {
            const QString id = QStringLiteral("com.example.app%1").arg(i);
            apps.insert(id, InstalledApp{id, id, "/apps/" + id});
            tiles.push_back(Tile::app(id));
        }
        f.model().setApps(apps);
        f.model().setBoard(Board(tiles, {}, {}, {}));
        // Attaching a virtual joystick needs SDL's joystick subsystem running, and the fixture
        // makes no SDL_Init call of its own, so the input and its service are brought up first.
        input.update();
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        // The game controller type and the full axis and button counts let the raw joystick
        // indices stand for SDL_CONTROLLER_* values, which button() and stick() rely on.
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Virtual pad";
        // A negative result means the attach failed. The pad then stays null, the destructor skips
        // both clean-up calls, and the test stops at its own check of the device.
        device = SDL_JoystickAttachVirtualEx(&desc);
        if (device >= 0)
            pad = SDL_JoystickOpen(device);
        input.pump();
    }
    // The joystick is closed before its device is detached. The last pump runs while the SDL
    // service is still installed, so the shared input sees the controller go instead of carrying
    // it into the next test.
    ~PadFixture() {
        if (pad)
            SDL_JoystickClose(pad);
        if (device >= 0)
            SDL_JoystickDetachVirtual(device);
        input.pump();
    }
    void button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(pad, b, down ? 1 : 0);
        input.pump();
    }
    // Press and release are pumped separately, so the input handles them in two rounds.
    void click(SDL_GameControllerButton b) {
        button(b, true);
        button(b, false);
    }
    // Both arguments run from -1 to 1, with up positive. SDL's vertical axis grows downwards,
    // hence the minus: stick(0.7, 0.6) sets the axes to 22936 and -19660.
    void stick(double x, double up) {
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, Sint16(x * 32767));
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, Sint16(-up * 32767));
        input.pump();
    }
};

} // namespace

TEST(ControllerInputTest, MenuTogglesAndButtonsAndStickDriveTheLauncher) {
    PadFixture t;
    ASSERT_GE(t.device, 0) << SDL_GetError();
    ASSERT_EQ(t.input.attached(), 1);
    EXPECT_TRUE(t.input.pumpTimer().isActive());

    t.click(SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(t.launcher.isShown());
    LauncherState& state = t.launcher.state();

    // x = 0.7, y = 0.6: sideways; the first step highlights item 0.
    t.f.clock->advance(1);
    t.stick(0.7, 0.6);
    EXPECT_EQ(state.highlight(), 0);
    t.f.clock->advance(0.1); // too soon for another step
    // The value differs slightly from the last one because SDL drops an axis update that changes
    // nothing; without the change there would be no new event to ignore.
    t.stick(0.75, 0.6);
    EXPECT_EQ(state.highlight(), 0);
    t.f.clock->advance(0.1);
    // This is 0.2 after the step that was taken, and the ignored try at 0.1 did not restart the
    // wait, so the highlight moves from item 0 to item 1.
    t.stick(0.7, 0.6);
    EXPECT_EQ(state.highlight(), 1);
    // x = y = 0.7: vertical wins, one row up (clamped to the first item).
    t.f.clock->advance(0.2);
    t.stick(0.7, 0.7);
    EXPECT_EQ(state.highlight(), 0);
    // The stick goes back to the centre so that no direction is still held when the button is
    // clicked.
    t.stick(0, 0);

    t.click(SDL_CONTROLLER_BUTTON_B); // back on the blank grid: hides
    EXPECT_FALSE(t.launcher.isShown());

    // With the setting off nothing acts, even on the attached controller.
    Prefs prefs = t.f.model().prefs();
    prefs.gameController = false;
    t.f.model().setPrefs(prefs);
    t.input.update();
    EXPECT_FALSE(t.input.pumpTimer().isActive());
    // click() pumps by hand, so this shows that the input itself ignores the button, not merely
    // that its timer has stopped.
    t.click(SDL_CONTROLLER_BUTTON_START);
    EXPECT_FALSE(t.launcher.isShown());
}

// Follows the pump timer through its whole life: idle, started by a device change, stopped when
// the settle timer runs out, kept alive by a controller and stopped again when that goes.
// PadFixture is not used because the test has to begin with nothing attached.
TEST(ControllerInputTest, ThePumpRunsOnlyWithAControllerOrRightAfterTheDevicesChanged) {
    ModelFixture f;
    PlatformScope<GameControllers> controllers{std::make_shared<SdlGameControllers>()};
    f.makeModel();
    ControllerInput& input = ControllerInput::shared();
    input.update();
    // The setting is on but nothing is attached: nothing polls.
    EXPECT_FALSE(input.pumpTimer().isActive());

    // A device node came: SDL is pumped for a while to see what it is.
    input.devicesChanged();
    EXPECT_TRUE(input.pumpTimer().isActive());
    ASSERT_TRUE(input.settleTimer().isActive());
    input.settleTimer().stop(); // as when it fires
    // The signal is invoked by name, which avoids waiting for the real interval. The direct
    // connection runs the connected slots before the call returns, so the pump timer can be
    // checked on the next line.
    QMetaObject::invokeMethod(&input.settleTimer(), "timeout", Qt::DirectConnection);
    EXPECT_FALSE(input.pumpTimer().isActive());

    // A controller keeps it running until it goes.
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // The joystick is not opened here as in PadFixture, since the test sets no buttons or axes and
    // only needs the device to be counted.
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    input.pump();
    EXPECT_EQ(input.attached(), 1);
    EXPECT_TRUE(input.pumpTimer().isActive());
    SDL_JoystickDetachVirtual(device);
    // The detach shows up in the count once this pump has handled SDL's removal, and the same
    // round stops the timer.
    input.pump();
    EXPECT_EQ(input.attached(), 0);
    EXPECT_FALSE(input.pumpTimer().isActive());

    // With the setting off a device change starts nothing.
    Prefs prefs = f.model().prefs();
    prefs.gameController = false;
    f.model().setPrefs(prefs);
    input.devicesChanged();
    EXPECT_FALSE(input.pumpTimer().isActive());
}

namespace {

/// Controllers whose events and direction the test sets.
class FakeGameControllers : public GameControllers {
public:
    QList<Event> pending;
    QPointF pointing;
    int count = 1;
    bool start() override { return true; }
    void openAttached() override {}
    // Hands the pending events over and leaves the list empty, so each event is seen by one pump.
    // The direction is different: it stays as set until the test changes it.
    QList<Event> poll() override { return std::exchange(pending, {}); }
    std::optional<QPointF> direction(int) const override { return pointing; }
    int attached() const override { return count; }
};

} // namespace

TEST(ControllerInputTest, AnyControllerServiceDrivesTheLauncherAndNoneStartsNothing) {
    ModelFixture f;
    f.makeModel();
    const QString id = QStringLiteral("com.example.app");
    f.model().setApps({{id, InstalledApp{id, id, "/apps/" + id}}});
    f.model().setBoard(Board({Tile::app(id)}, {}, {}, {}));
    ControllerInput& input = ControllerInput::shared();
    LauncherController& launcher = LauncherController::shared();
    {
        // Without a controller service the setting does nothing.
        input.update();
        EXPECT_FALSE(input.pumpTimer().isActive());
        EXPECT_EQ(input.attached(), 0);
    }
    auto pads = std::make_shared<FakeGameControllers>();
    const PlatformScope<GameControllers> scope(pads);
    // Opens a new scope for the shared input once the fake service is installed. The input is then
    // asked for again through shared(), because the reference taken earlier dates from before both
    // scopes.
    Shared<ControllerInput>::Scope fresh;
    ControllerInput& withPads = ControllerInput::shared();
    withPads.update();
    EXPECT_TRUE(withPads.pumpTimer().isActive());
    using Kind = GameControllers::Event::Kind;
    pads->pending = {{Kind::button, 0, GameControllers::Button::menu, true}};
    withPads.pump();
    EXPECT_TRUE(launcher.isShown());
    pads->pointing = {0, -1}; // down: one row
    // The axis event carries no position; that is read through direction(). Up is positive there,
    // so -1 points down, the reverse of SDL's raw axis.
    pads->pending = {{Kind::axis, 0, GameControllers::Button::other, false}};
    withPads.pump();
    EXPECT_EQ(launcher.state().highlight(), 0) << "the first step only lights the first item";
    // The menu button showed the launcher above; a press of home while it is shown hides it.
    pads->pending = {{Kind::button, 0, GameControllers::Button::home, true}};
    withPads.pump();
    EXPECT_FALSE(launcher.isShown());
}
