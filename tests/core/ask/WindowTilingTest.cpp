/*
 * Checks the window frames that WindowTiling computes for an arrangement, a number of apps and a
 * screen area. With the margin of 10 used here, the area is first shrunk by 10 on each side and
 * the tiles are set 10 apart. The expected numbers also fix the rounding, the largest number of
 * tiles and the behavior for areas too small to hold any.
 */
#include "core/ask/WindowTiling.h"

#include <gtest/gtest.h>

using namespace velmora;
using A = AskPlan::Arrangement;
using R = Workspace::Rect;

namespace {

// Formats frames as "(x, y, width, height) " for the failure message.
std::string show(const QList<R>& frames) {
    std::string out;
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) about
    // `"(" + std::string`.
    for (const R& f : frames) {
        out.append("(").append(std::to_string(f.x)).append(", ").append(std::to_string(f.y));
        out.append(", ").append(std::to_string(f.width)).append(", ");
        out.append(std::to_string(f.height)).append(") ");
    }
    return out;
}

} // namespace

TEST(WindowTilingTest, Frames) {
    const R screen{0, 25, 1512, 920};
    const R left{-1001, -900, 1001, 900}; // a display to the left of and above the main one
    struct Row {
        const char* name;
        A arrangement;
        int count;
        R in;
        QList<R> expected;
    };
    // The height of a quarter is (900 - 10) / 2 = 445, so the lower row starts at 35 + 445 + 10 =
    // 490. The order is left to right, then top to bottom.
    const QList<R> gridFour{
        {10, 35, 741, 445}, {761, 35, 741, 445}, {10, 490, 741, 445}, {761, 490, 741, 445}};
    // Split fills the area for one app, but grid gives a quarter even then. Columns divide by the
    // number shown, at most 4: three give floor((1492 - 20) / 3) = 490, placed 500 apart, and nine
    // give floor((1492 - 30) / 4) = 365. Focus takes about 72% of the width and 88% of the height,
    // rounded and centered: 1074 of 1492 leaves 418, so x is 10 + 209 = 219.
    const Row rows[] = {
        {"keep", A::keep, 3, screen, {}},
        {"keep one", A::keep, 1, screen, {}},
        {"focus one", A::focus, 1, screen, {{219, 89, 1074, 792}}},
        {"focus five", A::focus, 5, screen, {{219, 89, 1074, 792}}},
        {"split one", A::split, 1, screen, {{10, 35, 1492, 900}}},
        {"split two", A::split, 2, screen, {{10, 35, 741, 900}, {761, 35, 741, 900}}},
        {"split five", A::split, 5, screen, {{10, 35, 741, 900}, {761, 35, 741, 900}}},
        {"columns three",
         A::columns,
         3,
         screen,
         {{10, 35, 490, 900}, {510, 35, 490, 900}, {1010, 35, 490, 900}}},
        {"columns nine",
         A::columns,
         9,
         screen,
         {{10, 35, 365, 900}, {385, 35, 365, 900}, {760, 35, 365, 900}, {1135, 35, 365, 900}}},
        {"columns on a square",
         A::columns,
         3,
         {0, 0, 1000, 800},
         {{10, 10, 320, 780}, {340, 10, 320, 780}, {670, 10, 320, 780}}},
        {"grid one", A::grid, 1, screen, {{10, 35, 741, 445}}},
        {"grid two: the top quarters",
         A::grid,
         2,
         screen,
         {{10, 35, 741, 445}, {761, 35, 741, 445}}},
        {"grid three", A::grid, 3, screen, gridFour.mid(0, 3)},
        {"grid six", A::grid, 6, screen, gridFour},
        // Negative origins. Inset X -991, Y -890, W 981, H 880; the focus
        // origin -853.5 rounds away from zero, to -854.
        {"focus left", A::focus, 1, left, {{-854, -837, 706, 774}}},
        // Column width floor(485.5) = 485; the odd point stays at the right.
        {"split left", A::split, 2, left, {{-991, -890, 485, 880}, {-496, -890, 485, 880}}},
        {"grid left",
         A::grid,
         4,
         left,
         {{-991, -890, 485, 435},
          {-496, -890, 485, 435},
          {-991, -445, 485, 435},
          {-496, -445, 485, 435}}},
        // Tiny rects: no clamping; floor goes toward negative infinity.
        {"split tiny", A::split, 2, {0, 0, 15, 15}, {{10, 10, -8, -5}, {12, 10, -8, -5}}},
        {"grid tiny",
         A::grid,
         4,
         {100, 100, 15, 15},
         {{110, 110, -8, -8}, {112, 110, -8, -8}, {110, 112, -8, -8}, {112, 112, -8, -8}}},
        {"focus tiny", A::focus, 1, {0, 0, 15, 15}, {{10, 10, -4, -4}}},
        {"columns empty rect",
         A::columns,
         2,
         {0, 0, 0, 0},
         {{10, 10, -15, -20}, {5, 10, -15, -20}}},
    };
    for (const Row& r : rows) {
        const QList<R> got = WindowTiling::frames(r.arrangement, r.count, r.in, 10);
        EXPECT_EQ(got, r.expected) << r.name << ": " << show(got);
    }
}

TEST(WindowTilingTest, NoFramesWithoutApps) {
    const R screen{0, 25, 1512, 920};
    for (const A a : Enumeration::allCases<A>()) {
        // Zero and negative counts give an empty list for all arrangements, so a caller's count
        // needs no check of its own before the call.
        for (const int count : {0, -1, -100}) {
            EXPECT_TRUE(WindowTiling::frames(a, count, screen, 10).isEmpty())
                << Enumeration::rawValue(a).toStdString() << " " << count;
        }
    }
}
