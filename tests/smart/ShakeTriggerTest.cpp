/*
 * Drives the shake trigger with scripted pointer motion and checks when the launcher opens. The
 * fixture puts a fake pointer under the trigger and gives it an uptime that the test sets, so the
 * speed of a shake does not depend on the machine. The samples reach the trigger either through
 * the fake pointer or as mouse events sent to a window of the app. What comes out is read from the
 * launcher's visibility and the trigger's count. The trigger and the launcher are shared objects,
 * so a test that shakes twice has to hide the launcher in between to see it open again.
 */
#include "smart/ShakeTrigger.h"

#include "launcher/LauncherController.h"
#include "launcher/LauncherState.h"
#include "support/FakeDesktopServices.h"
#include "support/ModelFixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using Sensitivity = ShakeDetector::Sensitivity;

/// The launcher's fades end at once.
class InstantFades : public PanelAnimations {
public:
    // Calls done before it returns, whatever the duration, so a test can check isShown() right
    // after hide() without running the event loop.
    void fade(QWidget* panel, double opacity, double, std::function<void()> done) override {
        panel->setWindowOpacity(opacity);
        done();
    }
};

class ShakeTriggerTest : public ::testing::Test {
protected:
    std::shared_ptr<test::FakePointerMotion> pointer = std::make_shared<test::FakePointerMotion>();
    // Stands before the model fixture, so the fake pointer is in place when the model is made and
    // stays until after it is gone.
    PlatformScope<PointerMotion> pointerScope{pointer};
    test::ModelFixture f;
    ShakeTrigger& trigger = ShakeTrigger::shared();
    double now = 0;

    void SetUp() override {
        f.makeModel();
        // Reads the member on each call, so setting now is enough to move the trigger's time.
        trigger.setUptime([this] { return now; });
        LauncherController::shared().setAnimations(std::make_shared<InstantFades>());
    }

    void set(bool on, Sensitivity sensitivity = Sensitivity::normal) {
        Prefs prefs = f.model().prefs();
        prefs.shakeToOpen = on;
        prefs.shakeSensitivity = sensitivity;
        f.model().setPrefs(prefs); // re-applies the trigger when they changed
    }

    /// Sixty samples 1/120 s apart: x from 500 in runs of ten steps of 12
    /// points, alternately right and left. Gives the 1-based numbers of the
    /// samples after which the launcher was shown.
    QList<int> shake(const std::function<void(const QPointF&)>& move) {
        QList<int> opened;
        double x = 500;
        for (int k = 1; k <= 60; ++k) {
            // The integer division numbers the runs from 0: samples 1 to 10 go right, from 500 to
            // 620, and 11 to 20 go back to 500. The direction turns at samples 11, 21, 31, 41 and
            // 51.
            x += ((k - 1) / 10) % 2 == 0 ? 12 : -12;
            // Set before the move, because the trigger asks for the time while it handles the
            // sample. The last sample is at half a second.
            now = k / 120.0;
            // Taken before the move, so that only the change from hidden to shown is noted, not
            // each sample while the launcher is open.
            const bool before = LauncherController::shared().isShown();
            move(QPointF(x, 300));
            if (!before && LauncherController::shared().isShown())
                opened.append(k);
        }
        return opened;
    }
};

TEST_F(ShakeTriggerTest, MonitorsOnlyWhileTheSettingIsOn) {
    trigger.update();
    EXPECT_EQ(trigger.monitorCount(), 0);
    EXPECT_TRUE(pointer->observers.empty());
    set(true);
    // One monitor follows the desktop's pointer, which is the single observer in the fake; the
    // other follows mouse events in the app's own windows.
    EXPECT_EQ(trigger.monitorCount(), 2);
    EXPECT_EQ(pointer->observers.size(), 1u);
    set(true, Sensitivity::firm);
    EXPECT_EQ(trigger.monitorCount(), 2);
    // Still one: applying a changed setting must not leave the old observer beside a new one, or
    // each motion would count twice.
    EXPECT_EQ(pointer->observers.size(), 1u);
    EXPECT_EQ(trigger.detector().sensitivity, Sensitivity::firm);
    set(false);
    EXPECT_EQ(trigger.monitorCount(), 0);
    EXPECT_TRUE(pointer->observers.empty());
}

TEST_F(ShakeTriggerTest, AShakeOpensTheLauncherOnceAndNeverHidesIt) {
    set(true);
    const auto move = [&](const QPointF& p) { pointer->moveTo(p); };
    // Sample 41 is the first after the fourth turn, which is what normal sensitivity asks for.
    EXPECT_EQ(shake(move), QList<int>{41});
    EXPECT_EQ(trigger.fired(), 1);
    EXPECT_TRUE(LauncherController::shared().isShown());

    // Shaking again while it is shown only counts.
    now += 2;
    // Written out because shake() would set the time back to the start; here it goes on from two
    // seconds after the first shake.
    double x = 500;
    for (int k = 1; k <= 60; ++k) {
        x += ((k - 1) / 10) % 2 == 0 ? 12 : -12;
        now += 1 / 120.0;
        pointer->moveTo(QPointF(x, 300));
    }
    EXPECT_EQ(trigger.fired(), 2);
    EXPECT_TRUE(LauncherController::shared().isShown());
}

TEST_F(ShakeTriggerTest, SensitivityDraggingAndOffDecideWhatCounts) {
    set(true, Sensitivity::gentle);
    // Gentle needs one turn less than normal: sample 31 follows the third turn.
    EXPECT_EQ(shake([&](const QPointF& p) { pointer->moveTo(p); }), QList<int>{31});
    LauncherController::shared().hide();
    ASSERT_FALSE(LauncherController::shared().isShown());

    set(true, Sensitivity::firm);
    // The whole run has five turns in half a second, and that is not enough for firm.
    EXPECT_TRUE(shake([&](const QPointF& p) { pointer->moveTo(p); }).isEmpty());

    set(true, Sensitivity::normal);
    pointer->held = true; // a drag
    EXPECT_TRUE(shake([&](const QPointF& p) { pointer->moveTo(p); }).isEmpty());
    pointer->held = false;

    set(false);
    // Compared with the count so far, since the gentle shake above has already fired.
    const int fired = trigger.fired();
    shake([&](const QPointF& p) { pointer->moveTo(p); });
    EXPECT_EQ(trigger.fired(), fired);
}

TEST_F(ShakeTriggerTest, MotionOverTheAppsOwnWindowsCountsWhereTheDesktopReportsNone) {
    pointer->motion = false; // offscreen, Wayland
    set(true);
    EXPECT_EQ(trigger.monitorCount(), 1);
    // Need not be shown, as the events are sent to it directly.
    QWidget window;
    const auto move = [&](const QPointF& p) {
        // The position within the window stays at (5, 5) and only the global one moves, so a shake
        // is seen only if the global position is used.
        QMouseEvent event(QEvent::MouseMove, QPointF(5, 5), p, Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&window, &event);
    };
    EXPECT_EQ(shake(move), QList<int>{41});

    LauncherController::shared().hide();
    ASSERT_FALSE(LauncherController::shared().isShown());
    set(false);
    set(true);
    const auto drag = [&](const QPointF& p) {
        // Differs from the motion above only in the left button being down, so nothing but the
        // button can stop it from counting.
        QMouseEvent event(QEvent::MouseMove, QPointF(5, 5), p, Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&window, &event);
    };
    EXPECT_TRUE(shake(drag).isEmpty());
}

} // namespace
} // namespace velmora
