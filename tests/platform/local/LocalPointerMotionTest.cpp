/*
 * Checks pointer reports against a private X11 display, where a second client moves the pointer
 * and the object under test has to notice. Positions arrive with a top-left origin and are
 * reported with a bottom-left one, using the height that the test's callback returns. Observers
 * are registered and removed by token, and the tests wait for a known last position before they
 * count reports, since motion arrives asynchronously. The last test covers a platform without an
 * X11 display.
 */
#include "platform/local/LocalPointerMotion.h"

#include "platform/local/X11PointerMotion.h"
#include "support/X11Fixture.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QList>

#include <gtest/gtest.h>

// Xlib after every Qt header.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace velmora {
namespace {

using test::waitUntil;

/// A second client of the display that moves the pointer as a device would.
class Mover {
public:
    explicit Mover(const QByteArray& display) : display_(XOpenDisplay(display.constData())) {}
    // The display is null when the connection failed, and XCloseDisplay must not be given null.
    // For the same reason tests check ok() before they move anything.
    ~Mover() {
        if (display_)
            XCloseDisplay(display_);
    }
    bool ok() const { return display_ != nullptr; }
    void moveTo(int x, int y) {
        XTestFakeMotionEvent(display_, 0, x, y, 0);
        // Xlib buffers requests, so without this the motion could stay in the client. XSync
        // returns once the server has processed it.
        XSync(display_, False);
    }

private:
    Display* display_;
};

TEST(LocalPointerMotionTest, ReportsMotionOnlyWhileSomeoneListens) {
    VELMORA_START_X11(x); // a 1280 x 800 screen
    Mover mover(x->name());
    ASSERT_TRUE(mover.ok());
    LocalPointerMotion pointer(x->name(), [] { return 800.0; });
    ASSERT_TRUE(pointer.reportsMotion());
    EXPECT_FALSE(pointer.listening());

    mover.moveTo(100, 200);
    // Bottom-left origin: y = 800 - 200.
    EXPECT_TRUE(waitUntil([&] { return pointer.location() == QPointF(100, 600); }));

    QList<QPointF> heard;
    // Token 0 is kept for "not registered", as the test without a display shows.
    const int token = pointer.observe([&](const QPointF& at) { heard.append(at); });
    ASSERT_NE(token, 0);
    EXPECT_TRUE(pointer.listening());
    mover.moveTo(640, 100);
    ASSERT_TRUE(waitUntil([&] { return !heard.isEmpty() && heard.last() == QPointF(640, 700); }));

    // A second observer hears the same motion; removing one keeps the other.
    QList<QPointF> second;
    const int other = pointer.observe([&](const QPointF& at) { second.append(at); });
    pointer.removeObserver(token);
    EXPECT_TRUE(pointer.listening());
    // Counted before the move and compared only after the second observer has heard it, so a
    // report to the removed observer would have had its chance to arrive.
    const qsizetype before = heard.size();
    mover.moveTo(10, 790);
    ASSERT_TRUE(waitUntil([&] { return !second.isEmpty() && second.last() == QPointF(10, 10); }));
    EXPECT_EQ(heard.size(), before);

    // Nobody listens: raw motion is deselected and nothing is reported.
    pointer.removeObserver(other);
    EXPECT_FALSE(pointer.listening());
    const qsizetype heardBySecond = second.size();
    mover.moveTo(300, 300);
    // The position can still be asked for when nobody listens. Waiting for it shows that the move
    // took place before the silence is checked.
    EXPECT_TRUE(waitUntil([&] { return pointer.location() == QPointF(300, 500); }));
    EXPECT_EQ(second.size(), heardBySecond);
}

TEST(LocalPointerMotionTest, ABurstIsReportedAtMostOncePerIntervalEndingWithItsLastPosition) {
    VELMORA_START_X11(x);
    Mover mover(x->name());
    ASSERT_TRUE(mover.ok());
    LocalPointerMotion pointer(x->name(), [] { return 800.0; });
    QList<QPointF> heard;
    QList<bool> held;
    pointer.observe([&](const QPointF& at) {
        heard.append(at);
        held.append(pointer.buttonHeld());
    });

    QElapsedTimer clock;
    clock.start();
    // 300 moves inside x 100 to 299 and y 100 to 102, so none of them can be mistaken for the
    // final (700, 400), which keeps its y because 800 - 400 = 400.
    for (int i = 0; i < 300; ++i)
        mover.moveTo(100 + i % 200, 100 + i % 3);
    mover.moveTo(700, 400);
    ASSERT_TRUE(waitUntil([&] { return !heard.isEmpty() && heard.last() == QPointF(700, 400); }));
    // One position query per interval at most, and one more to close it.
    const qint64 intervals = clock.elapsed() / X11PointerMotion::kQueryIntervalMs;
    // The division drops a started interval. If the interval were 10 ms and 45 ms had passed, the
    // quotient would be 4 and 6 reports would be allowed.
    EXPECT_LE(heard.size(), intervals + 2);
    EXPECT_FALSE(held.last());
}

TEST(LocalPointerMotionTest, WithoutAnX11DisplayItSaysMotionIsNotReported) {
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        GTEST_SKIP() << "needs the offscreen platform";
    LocalPointerMotion pointer;
    EXPECT_FALSE(pointer.reportsMotion());
    EXPECT_EQ(pointer.observe([](const QPointF&) {}), 0);
    EXPECT_FALSE(pointer.listening());
    // A token that was never handed out has to be accepted quietly.
    pointer.removeObserver(1);
}

} // namespace
} // namespace velmora
