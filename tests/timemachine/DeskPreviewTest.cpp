// The desk preview's mapping of screens and window frames into its area.

#include "timemachine/DeskPreview.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace velmora {
namespace {

// These tests pin down how the desk preview turns screens and window frames into a small drawing.
// Hand-built snapshots and screen lists go through DeskPreview's static functions, and the
// resulting scale and rectangles are compared with numbers worked out by hand. The first half
// covers plain scaling and centring of windows that carry no screen name; the later half covers
// assigning a window to a screen, frames with negative sides, and the icon size. No state is
// shared between the tests.
DeskSnapshot withWindows(const QList<QRectF>& frames) {
    DeskSnapshot s;
    for (const QRectF& f : frames)
        s.windows.append({QStringLiteral("app"), 0, {f.x(), f.y(), f.width(), f.height()}, {}});
    return s;
}

// A single NaN or infinite coordinate fails the whole rectangle, so one call covers both position
// and size.
bool finite(const QRectF& r) {
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) &&
           std::isfinite(r.height());
}

TEST(DeskPreviewTest, ScreensBecomeWindowCoordinatesKeepingTheirTopEdgesLevel) {
    // The second display is shorter and aligned at the top of the first.
    const QList<Screens::Screen> screens{{QStringLiteral("A"), {0, 0, 1920, 1080}, {}},
                                         {QStringLiteral("B"), {1920, 280, 1280, 800}, {}}};
    // The input y counts upwards and the result downwards from the first screen's top: for B, 1080
    // - (280 + 800) = 0, which puts its top edge level with A's.
    EXPECT_EQ(DeskPreview::screenRects(screens),
              (QList<QRectF>{{0, 0, 1920, 1080}, {1920, 0, 1280, 800}}));
    EXPECT_TRUE(DeskPreview::screenRects({}).isEmpty());
}

TEST(DeskPreviewTest, MapsToNinetySixPercentOfTheConstrainingSideCentred) {
    const QList<QRectF> twoScreens{{0, 0, 1920, 1080}, {1920, 0, 1280, 800}};
    // With the two screens the bounds are 3200 x 1080. Width constrains, as 500 / 3200 = 0.15625
    // is less than 250 / 1080, and 96% of that is 0.15. The drawing is then 480 x 162, which
    // centres at (10, 44).
    const QSizeF area(500, 250);
    const struct Case {
        const char* name;
        DeskSnapshot snapshot;
        QList<QRectF> screens;
        // Expected to be 1 when the bounds have a zero side, since dividing the area by that side
        // would give no usable scale. A window of 400 x 0 therefore keeps its width and is centred
        // at x = (500 - 400) / 2 = 50.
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
        // Stops the case on a wrong count, because the loop below indexes the result by the
        // expected list's size.
        ASSERT_EQ(layout.screens.size(), c.mappedScreens.size());
        for (qsizetype i = 0; i < c.mappedScreens.size(); ++i) {
            EXPECT_NEAR(layout.screens[i].x(), c.mappedScreens[i].x(), 1e-6);
            EXPECT_NEAR(layout.screens[i].y(), c.mappedScreens[i].y(), 1e-6);
            EXPECT_NEAR(layout.screens[i].width(), c.mappedScreens[i].width(), 1e-6);
            EXPECT_NEAR(layout.screens[i].height(), c.mappedScreens[i].height(), 1e-6);
        }
        ASSERT_EQ(layout.windows.size(), c.mappedWindows.size());
        for (qsizetype i = 0; i < c.mappedWindows.size(); ++i) {
            const QRectF r = layout.windows[i].second;
            EXPECT_NEAR(r.x(), c.mappedWindows[i].x(), 1e-6);
            EXPECT_NEAR(r.y(), c.mappedWindows[i].y(), 1e-6);
            EXPECT_NEAR(r.width(), c.mappedWindows[i].width(), 1e-6);
            EXPECT_NEAR(r.height(), c.mappedWindows[i].height(), 1e-6);
        }
    }
}

TEST(DeskPreviewTest, WindowsAreDrawnInsideTheScreenTheyLayOn) {
    // Two displays side by side, drawn at 0.24: A at (10, 65), B at (250, 65),
    // each 240 x 120.
    const QList<QRectF> screens{{0, 0, 1000, 500}, {1000, 0, 1000, 500}};
    const QStringList names{QStringLiteral("A"), QStringLiteral("B")};
    const QSizeF area(500, 250);
    // Builds a snapshot of one window. An empty `screen` stands for a window recorded without a
    // display name, which leaves only its overlap to place it by.
    const auto on = [](const QRectF& frame, std::optional<QString> screen) {
        DeskSnapshot s;
        s.windows.append({QStringLiteral("app"),
                          0,
                          {frame.x(), frame.y(), frame.width(), frame.height()},
                          screen});
        return s;
    };
    const struct Case {
        const char* name;
        DeskSnapshot snapshot;
        QStringList names;
        // Index into `screens`, not a display name, so two displays with the same name can still
        // be told apart.
        int screen;
        // The expected values fit a mapping of the union of screen and window onto the drawn
        // screen, each axis on its own. For the window at x = 500, 1000 wide, on A, the union is
        // 1500 wide: 240 / 1500 = 0.16, so x = 10 + 500 * 0.16 = 90 and the width is 160.
        QRectF mapped;
    } cases[] = {
        {"inside its screen: to scale", on({100, 100, 200, 100}, {}), names, 0, {34, 89, 48, 24}},
        {"a display larger then: the window shrinks into it",
         on({0, 0, 2000, 1000}, QStringLiteral("A")),
         names,
         0,
         {10, 65, 240, 120}},
        {"reaching past the edge of its screen: kept inside it",
         on({500, 0, 1000, 500}, QStringLiteral("A")),
         names,
         0,
         {90, 65, 160, 120}},
        {"named for a display that moved: inside that display",
         on({0, 0, 500, 250}, QStringLiteral("B")),
         names,
         1,
         {250, 65, 60, 60}},
        {"two displays of one name: the one it overlaps most",
         on({1200, 0, 400, 400}, QStringLiteral("DELL")),
         {QStringLiteral("DELL"), QStringLiteral("DELL")},
         1,
         {298, 65, 96, 96}},
        {"no name: the one it overlaps most",
         on({900, 0, 400, 400}, {}),
         names,
         1,
         {250, 65, 400 * 240.0 / 1100, 96}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DeskPreview::screensOf(c.snapshot, screens, c.names), QList<int>{c.screen});
        const DeskPreview::Layout layout = DeskPreview::layout(c.snapshot, screens, area, c.names);
        EXPECT_NEAR(layout.scale, 0.24, 1e-9); // the screens alone set the scale
        ASSERT_EQ(layout.windows.size(), 1);
        const QRectF r = layout.windows[0].second;
        EXPECT_NEAR(r.x(), c.mapped.x(), 1e-6);
        EXPECT_NEAR(r.y(), c.mapped.y(), 1e-6);
        EXPECT_NEAR(r.width(), c.mapped.width(), 1e-6);
        EXPECT_NEAR(r.height(), c.mapped.height(), 1e-6);
        // The slack is needed because several windows end exactly on their screen's edge, where
        // rounding alone could put them outside.
        EXPECT_TRUE(layout.screens[c.screen].adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(r));
    }
    // A display no longer connected: the window stays where it lay, with no
    // screen under it, and the drawing makes room for it.
    const DeskSnapshot gone = on({2000, 0, 500, 500}, QStringLiteral("Gone"));
    // -1 marks a window that belongs to no screen: the name matches none, and the frame starts at
    // x = 2000, where the second screen ends.
    EXPECT_EQ(DeskPreview::screensOf(gone, screens, names), QList<int>{-1});
    // The window widens the bounds from 2000 to 2500, so the scale drops from 0.24 to 0.192.
    EXPECT_NEAR(DeskPreview::layout(gone, screens, area, names).scale, 500.0 / 2500 * 0.96, 1e-9);
}

TEST(DeskPreviewTest, FramesFromADamagedFileNeverScaleWithoutBound) {
    // A negative side reads as the same rectangle the other way round.
    const auto layout = DeskPreview::layout(withWindows({{400, 300, -400, -300}}), {}, {500, 250});
    EXPECT_TRUE(std::isfinite(layout.scale));
    // A negative side carried into the bounds could turn the scale negative, which being finite
    // alone would not reveal.
    EXPECT_GT(layout.scale, 0);
    ASSERT_EQ(layout.windows.size(), 1);
    EXPECT_TRUE(finite(layout.windows[0].second));
    EXPECT_GT(layout.windows[0].second.width(), 0);
}

TEST(DeskPreviewTest, IconsAreHalfTheWindowWideAtMost28) {
    // Half of the width 20 is 10, below the limit of 28.
    EXPECT_EQ(DeskPreview::iconSide({0, 0, 20, 100}), 10);
    // Only the width counts: a window 5 high still gets an icon of 28.
    EXPECT_EQ(DeskPreview::iconSide({0, 0, 56, 5}), 28);
    EXPECT_EQ(DeskPreview::iconSide({0, 0, 300, 200}), 28);
}

} // namespace
} // namespace velmora
