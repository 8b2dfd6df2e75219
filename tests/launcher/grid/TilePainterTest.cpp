#include "launcher/grid/TilePainter.h"

#include "support/ModelFixture.h"

#include <QDir>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

TEST(TilePainterTest, AnOpaqueShapeIsClearOrOpaqueAndKeepsTheIconsOutline) {
    // A rounded icon with a soft shadow and a translucent middle, as the
    // folder icon is.
    QImage icon(88, 88, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    {
        QPainter p(&icon);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(icon.rect(), QColor(0, 0, 0, 12)); // shadow
        QPainterPath shape;
        shape.addRoundedRect(QRectF(4, 4, 80, 80), 20, 20);
        p.fillPath(shape, QColor(255, 255, 255, 64));
        p.fillRect(QRectF(34, 34, 20, 20), Qt::red);
    }
    const QColor ground(40, 40, 44);
    const QImage out = TilePainter::opaqueShape(QPixmap::fromImage(icon), ground)
                           .toImage()
                           .convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(out.size(), icon.size());
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const int a = qAlpha(out.pixel(x, y));
            ASSERT_TRUE(a == 0 || a == 255) << x << "," << y << " alpha " << a;
        }
    EXPECT_EQ(qAlpha(out.pixel(1, 1)), 0) << "the shadow is outside the shape";
    EXPECT_EQ(qAlpha(out.pixel(6, 6)), 0) << "the rounded corner is outside the shape";
    EXPECT_EQ(out.pixelColor(44, 44), QColor(Qt::red));
    // The translucent middle reads as it does on the launcher's dark look.
    const QColor middle = out.pixelColor(20, 44);
    EXPECT_NEAR(middle.red(), (255 * 64 + 40 * 191) / 255, 4);
    EXPECT_NEAR(middle.blue(), (255 * 64 + 44 * 191) / 255, 4);
}

