/*
 * Checks two sets of pure calculations with plain numbers: where the tiles of the grid stand, and
 * how each one moves when the launcher opens or closes. No widget, model or clock is needed,
 * because sizes, indices and times are passed in as arguments. The grid cases share one worked
 * layout, 7 columns at icon size 88 in a width of 1112, so their expected values follow from one
 * another. The motion cases first pin single values, then step time by hand through every cell of
 * a 7 by 5 page.
 */
#include "launcher/grid/GridMetrics.h"
#include "launcher/grid/OpenMotion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace velmora;

TEST(GridMetricsTest, ColumnsFollowTheWidthWithinTheirBounds) {
    struct Case {
        double width, s;
        int preferred, columns;
    };
    // By the sums of gridWidth at size 88, nine columns need 9 * 132 + 8 * 18 + 80 = 1412 and ten
    // need 1562, so 1440 gives 9 of the 12 preferred. Narrow and even negative widths stop at 3,
    // yet a preference of 2 still wins over that floor.
    const Case cases[] = {
        {1440, 72, 7, 7},   {400, 72, 7, 3},  {40, 72, 7, 3},   {1440, 88, 12, 9},
        {1920, 88, 12, 12}, {1440, 72, 2, 2}, {-500, 88, 7, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GridMetrics::columnsFor(c.width, c.s, c.preferred), c.columns) << c.width;
    // A broken icon size never divides by zero.
    EXPECT_EQ(GridMetrics::columnsFor(1440, -52, 7), 7);
    EXPECT_EQ(GridMetrics::columnsFor(1440, std::numeric_limits<double>::quiet_NaN(), 7), 3);
}

TEST(GridMetricsTest, IconSizeComesFromTheModeAndItsRange) {
    Prefs p;
    EXPECT_EQ(GridMetrics::iconSize(p), 88);
    p.iconSize = -52; // a hand-edited settings file
    EXPECT_EQ(GridMetrics::iconSize(p), 48);
    p.mode = Prefs::Mode::compact;
    // Compact mode reads its own field, so the -52 left in iconSize no longer counts.
    EXPECT_EQ(GridMetrics::iconSize(p), 64);
    p.compactIconSize = 1e9;
    EXPECT_EQ(GridMetrics::iconSize(p), 110);
    EXPECT_EQ(GridMetrics::preferredRows(p), 4);
    EXPECT_EQ(GridMetrics::preferredColumns(p), 6);
}

TEST(GridMetricsTest, GridSizesAndCells) {
    EXPECT_EQ(GridMetrics::gridWidth(7, 88), 1112);
    // No columns leave just the two side margins of 40, without a negative gap.
    EXPECT_EQ(GridMetrics::gridWidth(0, 88), 80);
    // Cells are centred across the width: 7 columns of 132 + 6 gaps of 18.
    const QRectF first = GridMetrics::cellRect(0, 7, 88, true, 1112);
    EXPECT_EQ(first, QRectF(40, 0, 132, 113));
    // Index 8 of 7 columns is column 1, row 1: x = 40 + 132 + 18 = 190 and y = 113 + 26 = 139.
    EXPECT_EQ(GridMetrics::cellRect(8, 7, 88, true, 1112), QRectF(190, 139, 132, 113));
    EXPECT_EQ(GridMetrics::cellRect(8, 7, 88, false, 1112).top(), 106);
    EXPECT_EQ(GridMetrics::cellAt({45, 5}, 10, 7, 88, true, 1112), 0);
    // The first cell ends at x = 172 and the second starts at 190.
    EXPECT_EQ(GridMetrics::cellAt({175, 5}, 10, 7, 88, true, 1112), -1) << "in a gap";
    // The point lies inside cell 8, but 8 tiles end at index 7.
    EXPECT_EQ(GridMetrics::cellAt({200, 140}, 8, 7, 88, true, 1112), -1) << "past the last tile";
    EXPECT_EQ(GridMetrics::gridHeight(8, 7, 88, true), 113 * 2 + 26);
}

TEST(GridMetricsTest, PageSlices) {
    std::vector<Tile> tiles;
    for (int i = 0; i < 106; ++i)
        tiles.push_back(Tile::app(QString::number(i)));
    struct Case {
        int page, per;
        int count;
        const char* first;
    };
    // 106 tiles fill three pages of 35 and leave "105" alone on page 3. A page past the end is
    // empty, a negative page counts as the first, and a page size of 0 counts as 1. The null name
    // skips front(), which an empty slice does not have.
    const Case cases[] = {{0, 35, 35, "0"},    {2, 35, 35, "70"}, {3, 35, 1, "105"},
                          {4, 35, 0, nullptr}, {-1, 35, 35, "0"}, {5, 0, 1, "5"}};
    for (const Case& c : cases) {
        const auto slice = GridMetrics::pageSlice(tiles, c.page, c.per);
        ASSERT_EQ(int(slice.size()), c.count) << c.page;
        if (c.first) {
            EXPECT_EQ(*slice.front().asApp(), QString::fromLatin1(c.first)) << c.page;
        }
    }
}

TEST(GridMetricsTest, ColumnMeasuresByHeight) {
    EXPECT_EQ(GridMetrics::topPadding(false, 1000), 60);
    EXPECT_EQ(GridMetrics::bottomSpace(false, 1000), 40);
    EXPECT_EQ(GridMetrics::topPadding(false, 500), 40);
    EXPECT_EQ(GridMetrics::bottomSpace(false, 500), 28);
    EXPECT_EQ(GridMetrics::topPadding(true, 700), 22);
    EXPECT_EQ(GridMetrics::bottomSpace(true, 700), 12);
}

TEST(OpenMotionTest, CellsDelaysAndModes) {
    using namespace OpenMotion;
    EXPECT_EQ(mode(true, false), Mode::ripple);
    EXPECT_EQ(mode(true, true), Mode::fade);
    EXPECT_EQ(mode(false, false), Mode::staggered);
    EXPECT_EQ(columnRow({9, 7, 5, {}}), std::make_pair(2, 1));
    // Indices run on over the pages: 40 is place 5 on the second page of 35.
    EXPECT_EQ(columnRow({40, 7, 5, {}}), std::make_pair(5, 0));
    EXPECT_EQ(columnRow({3, 0, 0, {}}), std::make_pair(0, 0));
    EXPECT_EQ(delay(Mode::staggered, {0, 7, 5, {}}, true), 0);
    // Index 35 opens the second page, so its wait starts again from 0.
    EXPECT_EQ(delay(Mode::staggered, {35, 7, 5, {}}, true), 0);
    EXPECT_NEAR(delay(Mode::staggered, {34, 7, 5, {}}, false), 0.272, 1e-9);
    // Closing a ripple moves every tile at once; opening waits by distance.
    const Cell far{34, 7, 5, {0, 0}};
    EXPECT_EQ(delay(Mode::ripple, far, false), 0);
    EXPECT_NEAR(delay(Mode::ripple, far, true), 0.3, 0.05);
    EXPECT_EQ(hidden(Mode::staggered, far), (Values{28, 1, 0, 24, 0}));
    EXPECT_EQ(hidden(Mode::fade, far), (Values{0, 1, 0, 0, 0}));
    EXPECT_EQ(hidden(Mode::ripple, far).scale, 0.5);
    EXPECT_NEAR(std::hypot(hidden(Mode::ripple, far).dx, hidden(Mode::ripple, far).dy), 36, 1e-9);
    // Before its delay an opening tile is hidden; long after it, in place.
    EXPECT_EQ(at(Mode::ripple, far, true, 0.01).opacity, 0);
    EXPECT_NEAR(at(Mode::ripple, far, true, 3).scale, 1, 1e-3);
    EXPECT_NEAR(at(Mode::fade, far, true, 0.15).opacity, 1, 1e-9);
    EXPECT_TRUE(finished(Mode::fade, 0.15));
    EXPECT_FALSE(finished(Mode::ripple, 0.2));
}

TEST(OpenMotionTest, FinishesOnceEveryTileIsWithinHalfAPointAndHalfAPercentOfRest) {
    using namespace velmora::OpenMotion;
    // How far the values are from rest, in points on the largest cells (200
    // points across), and in opacity.
    const auto off = [](const Values& v) {
        // Half of 200 points is 100, so a scale of 0.995 alone already uses up the half point. The
        // absolute value also counts a scale above 1.
        const double reach = std::fabs(1 - v.scale) * 100 +
                             100 * (1 - std::cos(v.rotation * std::numbers::pi / 180));
        return std::pair{std::hypot(v.dx, v.dy) + reach, 1 - v.opacity};
    };
    for (const Mode mode : {Mode::ripple, Mode::staggered}) {
        double end = 0;
        // The limit of 5 makes a motion that never finishes fail the check below instead of
        // looping forever.
        while (!finished(mode, end) && end < 5)
            end += 0.001;
        EXPECT_LT(end, 1.0) << int(mode) << ": the motion ends within a second";
        bool movingBefore = false;
        // A ripple's delays depend on the distance from its origin, so a corner and the middle are
        // both tried.
        for (const GridMotion::Point origin :
             {GridMotion::Point{0, 0}, GridMotion::Point{0.5, 0.5}}) {
            for (int index = 0; index < 35; ++index) {
                const Cell cell{index, 7, 5, origin};
                // Each tile is let be (no longer repainted) once settled: it
                // must stay within half a point from then on.
                double rest = 0;
                while (!settled(mode, cell, true, rest) && rest < 5)
                    rest += 0.001;
                EXPECT_LE(rest, end + 1e-9) << int(mode) << " cell " << index;
                // Sampling goes on 1.5 s past the end, so a tile that swings out again after
                // settling is caught.
                for (double t = rest; t < end + 1.5; t += 0.004) {
                    const auto [points, opacity] = off(at(mode, cell, true, t));
                    ASSERT_LE(points, 0.5) << int(mode) << " cell " << index << " at " << t;
                    ASSERT_LE(opacity, 0.005) << int(mode) << " cell " << index << " at " << t;
                }
                // Shortly before the end at least one tile, over all cells and both origins, must
                // still be visibly off. Otherwise finished() could pass by answering much too
                // late.
                const auto [points, opacity] = off(at(mode, cell, true, end - 0.06));
                movingBefore = movingBefore || points > 0.5 || opacity > 0.005;
            }
        }
        EXPECT_TRUE(movingBefore) << int(mode) << ": not cut short";
    }
}
