#include "ui/RepaintRegion.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

qint64 area(const QRegion& region) {
    qint64 sum = 0;
    for (const QRect& rect : region)
        sum += qint64(rect.width()) * rect.height();
    return sum;
}

/// A grid of tiles `width` x `height` (cells 150 x 170 apart), each in a
/// pose of its own (sizes and offsets that differ by a few pixels), as a
/// step of the opening motion repaints them.
QRegion tilesInPoses(int width = 140, int height = 176) {
    QRegion region;
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 7; ++column) {
            const int grow = (row * 7 + column) % 5;
            region += QRect(100 + column * 150 - grow, 80 + row * 170 - 2 * grow, width + 2 * grow,
                            height + 3 * grow);
        }
    return region;
}

TEST(RepaintRegionTest, CoversTheRegionWithFewerRectanglesWithinTheSlack) {
    const struct {
        const char* what;
        QRegion region;
        double slack;
    } cases[] = {
        {"tiles in poses", tilesInPoses(), RepaintRegion::kSlack},
        {"tiles in poses, no slack", tilesInPoses(), 0},
        // Far apart: joining them would more than double the area.
        {"two distant rows", QRegion(0, 0, 1000, 40) + QRegion(0, 900, 1000, 40),
         RepaintRegion::kSlack},
        // A band of spans with a wide gap in the middle, under a full row.
        {"gapped band",
         QRegion(0, 0, 100, 50) + QRegion(900, 0, 100, 50) + QRegion(0, 50, 1000, 50),
         RepaintRegion::kSlack},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QRegion cover = RepaintRegion::coarsened(c.region, c.slack);
        EXPECT_TRUE((c.region - cover).isEmpty()); // nothing of the region is left out
        EXPECT_LE(double(area(cover)), double(area(c.region)) * (1 + c.slack) + 0.5);
        EXPECT_LE(cover.rectCount(), c.region.rectCount());
    }
    // The tiles' outlines, well over a hundred pieces of bands, become a
    // body and a few slivers of its ragged edges.
    const QRegion tiles = tilesInPoses();
    EXPECT_GT(tiles.rectCount(), 100);
    EXPECT_LE(RepaintRegion::coarsened(tiles).rectCount(), tiles.rectCount() / 10);
    // Tiles apart from each other, in poses of their own: each row of them
    // a strip or two of one rectangle per tile, however ragged their tops.
    const QRegion apart = tilesInPoses(80, 110);
    EXPECT_GT(apart.rectCount(), 150);
    const QRegion apartCover = RepaintRegion::coarsened(apart);
    EXPECT_TRUE((apart - apartCover).isEmpty());
    EXPECT_LE(double(area(apartCover)), double(area(apart)) * (1 + RepaintRegion::kSlack) + 0.5);
    EXPECT_LE(apartCover.rectCount(), 5 * 7 * 2);
    // Distant rows stay apart rather than take in the space between them.
    EXPECT_EQ(
        RepaintRegion::coarsened(QRegion(0, 0, 1000, 40) + QRegion(0, 900, 1000, 40)).rectCount(),
        2);
}

TEST(RepaintRegionTest, EmptyAndSingleRegionsAreKept) {
    EXPECT_TRUE(RepaintRegion::coarsened(QRegion()).isEmpty());
    EXPECT_EQ(RepaintRegion::coarsened(QRegion(3, 4, 50, 60)), QRegion(3, 4, 50, 60));
}

TEST(RepaintRegionTest, AUnionInPairsIsTheUnionOneByOne) {
    // Tiles in poses, some overlapping, some empty (a transparent tile),
    // in an odd count so that one is left over at a step.
    QList<QRect> tiles;
    for (int i = 0; i < 37; ++i)
        tiles.append(i % 9 == 4 ? QRect()
                                : QRect(20 + (i % 7) * 131 - i % 5, 30 + (i / 7) * 149 + i % 3,
                                        140 + i % 4 * 9, 170 - i % 6 * 7));
    const QList<QList<QRect>> cases = {
        tiles, {}, {QRect()}, {QRect(5, 6, 7, 8)}, {QRect(0, 0, 10, 10), QRect(5, 5, 10, 10)}};
    for (const QList<QRect>& rects : cases) {
        QRegion oneByOne;
        for (const QRect& rect : rects)
            oneByOne += rect;
        EXPECT_EQ(RepaintRegion::united(rects), oneByOne) << rects.size() << " rectangles";
    }
}

} // namespace
} // namespace velmora
