#include "core/grid/GridMotion.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora;
using namespace velmora::GridMotion;

TEST(GridMotionTest, PageTargetThresholds) {
    const struct {
        const char* name;
        int current;
        double offset;
        double velocity;
        double pageWidth;
        int pageCount;
        int target;
    } cases[] = {
        {"past a quarter page", 2, -300, 0, 1000, 5, 3},
        {"short of a quarter page", 2, -200, 0, 1000, 5, 2},
        {"exactly a quarter page stays", 2, -250, 0, 1000, 5, 2},
        {"back past a quarter page", 2, 300, 0, 1000, 5, 1},
        {"fling forward", 2, -100, -700, 1000, 5, 3},
        {"fling at exactly 650 is no fling", 2, 0, -650, 1000, 5, 2},
        {"hard fling two pages", 2, -1500, -3000, 1000, 5, 4},
        {"hard fling short of 1.6 pages", 2, -100, -3000, 1000, 5, 3},
        {"hard fling backwards", 2, 1500, 3000, 1000, 5, 0},
        {"previous-page test comes first", 2, -600, 700, 1000, 5, 1},
        {"last page fling forward stays", 4, -400, -3000, 1000, 5, 4},
        {"first page fling back stays", 0, 400, 3000, 1000, 5, 0},
        {"two pages clamped to one", 1, -1500, -3000, 1000, 3, 2},
        {"one page", 0, -900, -5000, 1000, 1, 0},
        {"no width", 3, -900, -5000, 0, 5, 0},
        {"negative width", 3, -900, -5000, -10, 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pageTarget(c.current, c.offset, c.velocity, c.pageWidth, c.pageCount), c.target);
    }
}

TEST(GridMotionTest, RubberBandDampsAndKeepsSign) {
    EXPECT_NEAR(rubberBand(350, 350, 0.55), 350 * (1 - 1 / 1.55), 1e-9);
    EXPECT_NEAR(rubberBand(350, 350, 0.55), 124.19, 0.01);
    EXPECT_NEAR(rubberBand(-350, 350, 0.55), -124.19, 0.01);
    EXPECT_EQ(rubberBand(0, 350, 0.55), 0);
    EXPECT_EQ(rubberBand(500, 0, 0.55), 0);
    EXPECT_EQ(rubberBand(500, -1, 0.55), 0);
    // Grows with the drag and never reaches the limit.
    double previous = 0;
    for (double v : {10.0, 100.0, 1000.0, 1e6, 1e12}) {
        const double d = rubberBand(v, 350, 0.55);
        EXPECT_GT(d, previous);
        EXPECT_LT(d, 350);
        previous = d;
    }
}

TEST(GridMotionTest, DragStepsDampAtTheEdgesAndSmoothVelocity) {
    // Dragging right on page 0 by 1000 points: rubber-banded, not 1000.
    DragState state = beginDrag(0, 10.0);
    DragStep step = dragStep(state, 1000, 10.1, 0, 3, 1000);
    EXPECT_NEAR(step.offset, 213.9, 0.05);
    EXPECT_EQ(step.state.rawDrag, 1000);
    // Forward on page 0 of several is plain.
    step = dragStep(beginDrag(0, 0), -400, 0.1, 0, 3, 1000);
    EXPECT_EQ(step.offset, -400);
    // A single page damps in both directions; the last page damps forward.
    EXPECT_NEAR(dragStep(beginDrag(0, 0), -1000, 0.1, 0, 1, 1000).offset, -213.9, 0.05);
    EXPECT_NEAR(dragStep(beginDrag(0, 0), -1000, 0.1, 2, 3, 1000).offset, -213.9, 0.05);
    EXPECT_EQ(dragStep(beginDrag(0, 0), 1000, 0.1, 2, 3, 1000).offset, 1000);

    // Steps 1 ms apart count as 1/240 s; the velocity is smoothed 0.4 / 0.6.
    state = beginDrag(50, 1.0);
    step = dragStep(state, -10, 1.001, 1, 3, 1000);
    EXPECT_NEAR(step.state.velocity, 0.6 * (-10 * 240.0), 1e-9);
    EXPECT_EQ(step.state.lastTime, 1.001);
    EXPECT_EQ(step.offset, 40); // a drag caught mid-settle starts where the strip is
    const double v1 = step.state.velocity;
    step = dragStep(step.state, -20, 1.021, 1, 3, 1000);
    EXPECT_NEAR(step.state.velocity, 0.4 * v1 + 0.6 * (-20 / 0.02), 1e-6);
}

TEST(GridMotionTest, SettleTargetAndInitialVelocity) {
    // Within 1 point of the target page: no initial velocity.
    EXPECT_EQ(settle(1, -999.5, -400, 1000, 3), (Settle{2, 0}));
    EXPECT_EQ(settle(1, 0.5, 300, 1000, 3), (Settle{1, 0}));
    // Velocity as a fraction of the remaining way, clamped to ±14.
    const Settle s = settle(1, -300, -700, 1000, 3);
    EXPECT_EQ(s.target, 2);
    EXPECT_NEAR(s.initialVelocity, -700 / (-1000.0 + 300), 1e-12);
    EXPECT_EQ(settle(1, -990, -3000, 1000, 3), (Settle{2, 14}));
    EXPECT_EQ(settle(1, 990, 3000, 1000, 3), (Settle{0, 14}));
    // Moving away from a target the position still points to.
    EXPECT_EQ(settle(1, -995, 500, 1000, 3), (Settle{2, -14}));
    EXPECT_NEAR(settle(1, -100, 2000, 1000, 3).initialVelocity, 2000 / 1100.0, 1e-12);
    EXPECT_EQ(settle(0, 0, 0, 0, 3), (Settle{0, 0}));
}

TEST(GridMotionTest, SettleSpringFollowsItsMotionExactly) {
    // Frames of any length give the same motion.
    SpringState fine{0, 3};
    for (int i = 0; i < 120; ++i)
        fine = springStep(fine, 1.0 / 240);
    const SpringState coarse = springStep({0, 3}, 0.5);
    EXPECT_NEAR(fine.progress, coarse.progress, 1e-12);
    EXPECT_NEAR(fine.velocity, coarse.velocity, 1e-10);
    EXPECT_EQ(springStep({0.25, -2}, 0).progress, 0.25);
    EXPECT_EQ(springStep({0.25, -2}, 0).velocity, -2);

    // It satisfies m x'' + c x' + k (x - 1) = 0 (checked by finite differences).
    for (const Spring spring : {kSettleSpring, Spring{1, 100, 20}, Spring{1, 100, 40}}) {
        const double h = 1e-4;
        const SpringState a = springStep({0, 5}, 0.1 - h, spring);
        const SpringState b = springStep({0, 5}, 0.1, spring);
        const SpringState c = springStep({0, 5}, 0.1 + h, spring);
        const double accel = (c.velocity - a.velocity) / (2 * h);
        EXPECT_NEAR((c.progress - a.progress) / (2 * h), b.velocity, 1e-5);
        EXPECT_NEAR(spring.mass * accel + spring.damping * b.velocity +
                        spring.stiffness * (b.progress - 1),
                    0, 1e-3);
    }

    // The settle spring comes to rest on its target within a second.
    SpringState s{0, 0};
    int frames = 0;
    while (!springAtRest(s, 0.001) && frames < 1000) {
        s = springStep(s, 1.0 / 60);
        ++frames;
    }
    EXPECT_LT(frames, 60);
    EXPECT_NEAR(s.progress, 1, 0.001);
}

TEST(GridMotionTest, CellsAndRipple) {
    EXPECT_EQ(position(0, 0, 4, 2), (Point{0.125, 0.25}));
    EXPECT_EQ(position(0, 0, 0, 0), (Point{0.5, 0.5}));
    // The far corner from (0, 0) is at 1 for any aspect.
    EXPECT_NEAR(distance(0, 0, 1, 1, {-0.5, -0.5}, 1.6), 1, 1e-12);
    EXPECT_NEAR(distance(0, 0, 1, 1, {-0.5, -0.5}, 3), 1, 1e-12);

    const Point origin = position(2, 1, 5, 3);
    EXPECT_EQ(rippleDelay(2, 1, 5, 3, origin, 0.3), 0);
    EXPECT_EQ(rippleDelay(0, 0, 1, 1, {-5, -5}, 0.3), 0.3);
    const double mid = rippleDelay(0, 0, 5, 3, origin, 0.3);
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 0.3);
    EXPECT_NEAR(mid, 0.3 * distance(0, 0, 5, 3, origin, 1.6), 1e-12);

    EXPECT_EQ(rippleOffset(2, 1, 5, 3, origin, 20), (Offset{0, 0}));
    const Offset right = rippleOffset(4, 1, 5, 3, origin, 20);
    EXPECT_NEAR(right.dx, -20, 1e-12);
    EXPECT_NEAR(right.dy, 0, 1e-12);
    const Offset corner = rippleOffset(0, 0, 2, 2, {0.75, 0.75}, 10);
    EXPECT_NEAR(std::hypot(corner.dx, corner.dy), 10, 1e-12);
    EXPECT_GT(corner.dx, 0);
    EXPECT_GT(corner.dy, 0);
}
