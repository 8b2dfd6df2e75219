// The desk preview's mapping of screens and window frames into its area.

#include "smart/DeskPreview.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora {
namespace {

// Stores the four numbers of each frame as given, without normalizing, so negative or zero sides
// reach the layout unchanged.
DeskSnapshot withWindows(const QList<QRectF>& frames) {
    DeskSnapshot s;
    for (const QRectF& f : frames)
        s.windows.append({QStringLiteral("app"), 0, {f.x(), f.y(), f.width(), f.height()}, {}});
    return s;
}

bool finite(const QRectF& r) {
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) &&
           std::isfinite(r.height());
}

// Screens come with y growing upwards, and the preview needs it growing downwards from the highest
// top edge. For B that edge is 280 + 800 = 1080, level with A's, so its y becomes 1080 - 1080 = 0;
// x stays as it is.
TEST(DeskPreviewTest, ScreensBecomeWindowCoordinatesKeepingTheirTopEdgesLevel) {
    // The second display is shorter and aligned at the top of the first.
    const QList<Screens::Screen> screens{{QStringLiteral("A"), {0, 0, 1920, 1080}, {}},
                                         {QStringLiteral("B"), {1920, 280, 1280, 800}, {}}};
    EXPECT_EQ(DeskPreview::screenRects(screens),
              (QList<QRectF>{{0, 0, 1920, 1080}, {1920, 0, 1280, 800}}));
    EXPECT_TRUE(DeskPreview::screenRects({}).isEmpty());
}

// The two screens span 3200 × 1080, so the width decides: 500 / 3200 × 0.96 = 0.15. That makes 480
// × 162, centred with 10 left and right and 44 above and below. Bounds with a zero side are not
// scaled, only centred: 400 × 0 starts at x = (500 - 400) / 2 = 50.
TEST(DeskPreviewTest, MapsToNinetySixPercentOfTheConstrainingSideCentred) {
    const QList<QRectF> twoScreens{{0, 0, 1920, 1080}, {1920, 0, 1280, 800}};
    const QSizeF area(500, 250);
    const struct Case {
        const char* name;
        DeskSnapshot snapshot;
        QList<QRectF> screens;
        double scale;
        QList<QRectF> mappedScreens;
        QList<QRectF> mappedWindows;
    } cases[] = {
        {"screens only", {}, twoScreens, 0.15, {{10, 44, 288, 162}, {298, 44, 192, 120}}, {}},
        {"a window on the first screen",
         withWindows({{100, 100, 800, 600}}),
         twoScreens,
         0.15,
         {{10, 44, 288, 162}, {298, 44, 192, 120}},
         {{25, 59, 120, 90}}},
        {"a window beyond every screen widens the bounds",
         withWindows({{-800, 0, 800, 600}}),
         twoScreens,
         500.0 / 4000 * 0.96,
         {{106, 60.2, 230.4, 129.6}, {336.4, 60.2, 153.6, 96}},
         {{10, 60.2, 96, 72}}},
        {"nothing at all", {}, {}, 1, {}, {}},
        {"a window without area and no screen",
         withWindows({{50, 60, 0, 0}}),
         {},
         1,
         {},
         {{250, 125, 0, 0}}},
        {"a window of no height and no screen",
         withWindows({{0, 0, 400, 0}}),
         {},
         1,
         {},
         {{50, 125, 400, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DeskPreview::Layout layout = DeskPreview::layout(c.snapshot, c.screens, area);
        EXPECT_NEAR(layout.scale, c.scale, 1e-9);
        // Stops the test on a wrong count, since the loop below indexes both lists by the expected
        // size.
        ASSERT_EQ(layout.screens.size(), c.mappedScreens.size());
        for (qsizetype i = 0; i < c.mappedScreens.size(); ++i) {
            EXPECT_NEAR(layout.screens[i].x(), c.mappedScreens[i].x(), 1e-6);
            EXPECT_NEAR(layout.screens[i].y(), c.mappedScreens[i].y(), 1e-6);
            EXPECT_NEAR(layout.screens[i].width(), c.mappedScreens[i].width(), 1e-6);
            EXPECT_NEAR(layout.screens[i].height(), c.mappedScreens[i].height(), 1e-6);
        }
        ASSERT_EQ(layout.windows.size(), c.mappedWindows.size());
        for (qsizetype i = 0; i < c.mappedWindows.size(); ++i) {
            // Each entry is a pair, and its second half is the mapped rectangle.
            const QRectF r = layout.windows[i].second;
            EXPECT_NEAR(r.x(), c.mappedWindows[i].x(), 1e-6);
            EXPECT_NEAR(r.y(), c.mappedWindows[i].y(), 1e-6);
            EXPECT_NEAR(r.width(), c.mappedWindows[i].width(), 1e-6);
            EXPECT_NEAR(r.height(), c.mappedWindows[i].height(), 1e-6);
        }
    }
}

// Asks only for a finite scale above zero and a window of positive width, not for exact numbers: a
// frame with negative sides must neither flip the preview nor blow it up.
TEST(DeskPreviewTest, FramesFromADamagedFileNeverScaleWithoutBound) {
    // A negative side reads as the same rectangle the other way round.
    const auto layout = DeskPreview::layout(withWindows({{400, 300, -400, -300}}), {}, {500, 250});
    EXPECT_TRUE(std::isfinite(layout.scale));
    EXPECT_GT(layout.scale, 0);
    ASSERT_EQ(layout.windows.size(), 1);
    EXPECT_TRUE(finite(layout.windows[0].second));
    EXPECT_GT(layout.windows[0].second.width(), 0);
}

// Only the width counts: 20 gives 10, 56 just reaches the limit of 28 even at a height of 5, and
// 300 would give 150 but is cut to 28.
TEST(DeskPreviewTest, IconsAreHalfTheWindowWideAtMost28) {
    EXPECT_EQ(DeskPreview::iconSide({0, 0, 20, 100}), 10);
    EXPECT_EQ(DeskPreview::iconSide({0, 0, 56, 5}), 28);
    EXPECT_EQ(DeskPreview::iconSide({0, 0, 300, 200}), 28);
}

} // namespace
} // namespace velmora
