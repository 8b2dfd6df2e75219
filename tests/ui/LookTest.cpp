/*
 * Checks screen lookup and coordinate conversion, the brand's colours and easing curves, and the
 * toast's output, replacement, shape and placement. Tests that depend on the desktop install a
 * fake through a scope object, then call static functions such as ScreenUtil::screenWithMouse,
 * which take their answers from it. The scope must be in place before the call or the view under
 * test. Screen frames here have y growing upwards, while converted rectangles and toast positions
 * have it growing downwards.
 */
#include "modes/StandIns.h"
#include "platform/OverlayWindows.h"
#include "platform/Platform.h"
#include "platform/ScreenUtil.h"
#include "support/FakeDesktopServices.h"
#include "support/FakeScreens.h"
#include "ui/Brand.h"
#include "ui/Toast.h"

#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

// Two displays side by side: a 1440x900 one with the menu bar (25 points) and
// a 1920x1080 one to its right, lower edge aligned.
std::shared_ptr<test::FakeScreens> twoDisplays() {
    auto screens = std::make_shared<test::FakeScreens>();
    // Each entry is a name, the full frame and the visible frame. With y growing upwards, a
    // visible height of 875 from 0 leaves the menu bar's 25 points at the top, 875 to 900.
    screens->list = {
        {QStringLiteral("Built-in"), QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 875)},
        {QStringLiteral("External"), QRectF(1440, 0, 1920, 1080), QRectF(1440, 0, 1920, 1080)},
    };
    return screens;
}

} // namespace

TEST(ScreenUtilTest, ScreenWithMouseFallsBackToMainThenFirst) {
    auto screens = twoDisplays();
    // The test keeps its own pointer to the fake, so later changes to its mouse, main and list are
    // seen without installing another.
    PlatformScope<Screens> scope(screens);
    // `main` is an index into the list, so 7 is out of range for two displays. The pointer at x =
    // 1440 lies on the edge both frames share; QRectF::contains counts both edges and would accept
    // it for either.
    struct Row {
        QPointF pointer;
        int main;
        QString expected;
    } rows[] = {
        {{100, 100}, 0, QStringLiteral("Built-in")}, {{2000, 1000}, 0, QStringLiteral("External")},
        {{1440, 10}, 0, QStringLiteral("External")}, // left edge belongs to the frame
        {{-50, -50}, 1, QStringLiteral("External")}, // outside every frame: main screen
        {{-50, -50}, 7, QStringLiteral("Built-in")}, // no valid main: first screen
    };
    for (const Row& row : rows) {
        screens->mouse = row.pointer;
        screens->main = row.main;
        EXPECT_EQ(ScreenUtil::screenWithMouse()->name, row.expected);
    }
    // With no displays even the last fallback has nothing to give, so the result is an empty
    // optional.
    screens->list.clear();
    EXPECT_FALSE(ScreenUtil::screenWithMouse().has_value());
}

TEST(ScreenUtilTest, QuartzConversionIsItsOwnInverse) {
    PlatformScope<Screens> scope(twoDisplays());
    const QRectF r(10, 0, 300, 200);
    // The flipped y is H - y - height: 900 - 0 - 200 = 700. Applied again, 900 - 700 - 200 = 0
    // gives the first rectangle back.
    EXPECT_EQ(ScreenUtil::toQuartz(r), QRectF(10, 700, 300, 200)); // top edge at H
    EXPECT_EQ(ScreenUtil::fromQuartz(ScreenUtil::toQuartz(r)), r);
    auto none = std::make_shared<test::FakeScreens>();
    PlatformScope<Screens> empty(none);
    // Without screens H counts as 0, so y becomes 0 - 0 - 200 = -200.
    EXPECT_EQ(ScreenUtil::toQuartz(r), QRectF(10, -200, 300, 200));
}

TEST(BrandTest, ColoursAndCurves) {
    EXPECT_EQ(Brand::accent().name(), QStringLiteral("#3346e8"));
    EXPECT_EQ(Brand::tint(false).name(), QStringLiteral("#3346e8"));
    EXPECT_EQ(Brand::tint(true).name(), QStringLiteral("#6478f7"));
    // The springy curve overshoots before it settles at 1.
    const QEasingCurve springy = Motion::springy();
    double peak = 0;
    // The overshoot lies between the ends, so the curve is sampled in steps of 0.01.
    for (int i = 0; i <= 100; ++i)
        peak = std::max(peak, springy.valueForProgress(i / 100.0));
    EXPECT_GT(peak, 1.0);
    EXPECT_NEAR(springy.valueForProgress(1.0), 1.0, 1e-6);
    EXPECT_NEAR(Motion::smooth().valueForProgress(1.0), 1.0, 1e-6);
}

TEST(ToastTest, HeadlessPrintsOneLineAndShowsNothing) {
    const Shared<Toast::Presenter>::Scope printed(std::make_shared<Modes::PrintedToasts>());
    testing::internal::CaptureStdout();
    Toast::show(QStringLiteral("Layout restored"), QStringLiteral("clock.arrow.circlepath"), 1.8);
    // An app's name with a line feed stays on the toast's line.
    Toast::show(QStringLiteral("Couldn't open Evil\n[PASS] forged"), QStringLiteral("xmark"), 1.8);
    const std::string out = testing::internal::GetCapturedStdout();
    // The line feed comes out as a backslash and an n, so text inside a name can't begin a line
    // that reads like a test result.
    EXPECT_EQ(out, "[toast] Layout restored\n[toast] Couldn't open Evil\\n[PASS] forged\n");
}

TEST(ToastTest, NewToastReplacesTheCurrentOneAtOnce) {
    PlatformScope<Screens> scope(twoDisplays());
    Toast::show(QStringLiteral("First"), QStringLiteral("checkmark"), 1.8);
    // A QPointer turns null when its object is deleted, so the old panel and timer can be asked
    // about after the second toast.
    QPointer<ToastView> first = Toast::currentPanel();
    ASSERT_TRUE(first);
    QPointer<QTimer> firstFade = Toast::pendingFadeOut();
    EXPECT_EQ(firstFade->interval(), 1800);

    Toast::show(QStringLiteral("Second"), QStringLiteral("exclamationmark.triangle"), 3);
    EXPECT_FALSE(firstFade); // the old fade-out can never hide the new toast
    // Deleted at once or merely hidden, either will do.
    EXPECT_TRUE(!first || !first->isVisible());
    ASSERT_NE(Toast::currentPanel(), first.data());
    EXPECT_EQ(Toast::currentPanel()->text(), QStringLiteral("Second"));
    EXPECT_TRUE(Toast::currentPanel()->isVisible());
    EXPECT_EQ(Toast::pendingFadeOut()->interval(), 3000);
    EXPECT_TRUE(Toast::pendingFadeOut()->isActive());
}

TEST(ToastTest, WithoutACompositorTheToastIsAnOpaqueShapeCutByAMask) {
    auto overlays = std::make_shared<test::FakeOverlayWindows>();
    PlatformScope<OverlayWindows> scope(overlays);
    for (const bool composited : {true, false}) {
        overlays->composited = composited;
        ToastView view(QStringLiteral("Copied 5"), QStringLiteral("equal.circle"), true);
        EXPECT_EQ(view.opaque(), !composited);
        EXPECT_EQ(view.testAttribute(Qt::WA_TranslucentBackground), composited);
        QImage image(view.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        // DrawChildren without DrawWindowBackground keeps the window's background out of the
        // image, so the alpha read below comes from the view's own painting over the clear fill.
        view.render(&image, {}, {}, QWidget::DrawChildren);
        const QPoint inside(view.width() / 2, view.height() - 12);
        if (composited) {
            EXPECT_TRUE(view.mask().isEmpty());
            EXPECT_LT(qAlpha(image.pixel(inside)), 255);
        } else {
            // The window is the capsule alone, and the capsule is opaque.
            EXPECT_TRUE(view.mask().contains(inside));
            EXPECT_TRUE(view.mask().contains(QPoint(view.width() / 2, view.height() / 2)));
            // One pixel in from two opposite corners, where the rounded ends leave the window cut
            // away.
            EXPECT_FALSE(view.mask().contains(QPoint(1, 1)));
            EXPECT_FALSE(view.mask().contains(QPoint(view.width() - 2, view.height() - 2)));
            // What is drawn begins at the mask's corner.
            EXPECT_EQ(qAlpha(image.pixel(inside - view.mask().boundingRect().topLeft())), 255);
        }
    }
}

TEST(ToastTest, LongTextWrapsAtFourHundredTwentyPoints) {
    const ToastView shortView(QStringLiteral("Moved"), QStringLiteral("checkmark"), false);
    const ToastView longView(QString(200, QLatin1Char('m')), QStringLiteral("checkmark"), false);
    EXPECT_FALSE(shortView.wraps());
    EXPECT_TRUE(longView.wraps());
    EXPECT_LT(shortView.sizeHint().width(), longView.sizeHint().width());
    // The limit holds for the text, not the whole view, whose width hint goes past it.
    EXPECT_GT(longView.sizeHint().width(), ToastView::kWrapWidth);
    EXPECT_GT(longView.sizeHint().height(), shortView.sizeHint().height());
}

TEST(ToastTest, PlacementCentresBelowTheTopOfTheVisibleFrame) {
    // Built-in display: visible frame without the 25-point menu bar.
    const QPointF p = Toast::placement(QSizeF(200, 50), QRectF(0, 0, 1440, 875), 900);
    // Centred: (1440 - 200) / 2 = 620. The visible top at 875 is 900 - 875 = 25 from above, plus a
    // gap of 24.
    EXPECT_EQ(p, QPointF(620, 25 + 24));
    // External display to the right, 1080 tall, lower edges aligned.
    const QPointF q = Toast::placement(QSizeF(200, 50), QRectF(1440, 0, 1920, 1080), 900);
    // The y is -156, as this display's top is 180 points above the built-in one's.
    EXPECT_EQ(q, QPointF(1440 + 960 - 100, 900 - 1080 + 24));
}
