// The window gateway over a fake window system: what it passes through and
// what it refuses before asking the system.

#include "workspaces/WindowPlacer.h"

#include "platform/Platform.h"
#include "support/FakeWindowSystem.h"

#include <gtest/gtest.h>

#include <limits>

using namespace velmora;
using namespace velmora::test;

// Checks the static WindowPlacer calls against whichever WindowSystem a PlatformScope has put in
// place: none at all, or a shared FakeWindowSystem. Each test with a fake keeps its own pointer to
// it, so it can add windows, change them behind the gateway's back and read which requests
// arrived. The scope has to stand before the first WindowPlacer call, because those calls take no
// system argument.
TEST(WindowPlacerTest, WithoutAWindowSystemNothingIsTrustedOrFound) {
    PlatformScope<WindowSystem> none(nullptr);
    EXPECT_FALSE(WindowPlacer::isTrusted(true));
    EXPECT_TRUE(WindowPlacer::windows(42).isEmpty());
    EXPECT_FALSE(WindowPlacer::frame(1));
    EXPECT_FALSE(WindowPlacer::setFrame(QRectF(0, 0, 100, 100), 1));
    EXPECT_FALSE(WindowPlacer::title(1));
    WindowPlacer::raise(1); // no crash
}

TEST(WindowPlacerTest, ListsMeasuresMovesAndRaisesThroughTheSystem) {
    auto system = std::make_shared<FakeWindowSystem>();
    PlatformScope<WindowSystem> scope(system);
    const auto first = system->add(7, QRectF(10, 20, 300, 200), QStringLiteral("Draft"));
    system->add(8, QRectF(0, 0, 50, 50), QStringLiteral("Other app"));
    const auto untitled = system->add(7, QRectF(5, 5, 100, 80), std::nullopt);
    const auto fixed = system->add(7, QRectF(0, 0, 400, 300), QString());
    // An immovable entry makes the fake turn down a good rectangle, so the false further down is
    // the system's own answer passed back.
    system->entries[fixed].movable = false;

    EXPECT_TRUE(WindowPlacer::isTrusted(false));
    EXPECT_EQ(WindowPlacer::windows(7), (QList<WindowPlacer::Window>{first, untitled, fixed}));
    EXPECT_TRUE(WindowPlacer::windows(99).isEmpty());
    EXPECT_EQ(WindowPlacer::frame(first), QRectF(10, 20, 300, 200));
    // A missing title and an empty one stay apart: lists leave out the first.
    EXPECT_EQ(WindowPlacer::title(untitled), std::nullopt);
    EXPECT_EQ(WindowPlacer::title(fixed), QString());

    EXPECT_TRUE(WindowPlacer::setFrame(QRectF(40, 60, 500, 400), first));
    EXPECT_EQ(WindowPlacer::frame(first), QRectF(40, 60, 500, 400));
    EXPECT_FALSE(WindowPlacer::setFrame(QRectF(40, 60, 500, 400), fixed));

    WindowPlacer::raise(untitled);
    EXPECT_EQ(system->raised, QList<WindowPlacer::Window>{untitled});

    // Trust goes away while the windows stay, so the empty list for 7 comes from the missing trust
    // and not from missing windows.
    system->trusted = false;
    EXPECT_FALSE(WindowPlacer::isTrusted(true));
    EXPECT_TRUE(WindowPlacer::windows(7).isEmpty());
}

TEST(WindowPlacerTest, RectanglesWithoutAreaOrNotFiniteNeverReachTheSystem) {
    auto system = std::make_shared<FakeWindowSystem>();
    PlatformScope<WindowSystem> scope(system);
    const auto w = system->add(7, QRectF(0, 0, 100, 100), QStringLiteral("A"));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each rectangle breaks one rule: zero width, negative height, NaN x, infinite y, infinite
    // width.
    const QRectF bad[] = {QRectF(0, 0, 0, 100), QRectF(0, 0, 100, -5), QRectF(nan, 0, 100, 100),
                          QRectF(0, inf, 100, 100), QRectF(0, 0, inf, 100)};
    for (const QRectF& rect : bad)
        EXPECT_FALSE(WindowPlacer::setFrame(rect, w)) << rect.x() << " " << rect.width();
    // A false result could also be the system's refusal; the empty request list shows that none of
    // the five got that far.
    EXPECT_TRUE(system->frameRequests.isEmpty());
    // Negative positions are fine: screens left of or above the primary one.
    EXPECT_TRUE(WindowPlacer::setFrame(QRectF(-800, -20, 100, 100), w));
}
