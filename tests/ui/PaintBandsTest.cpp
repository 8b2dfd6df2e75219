/*
 * Checks that a scaled pixmap painted through PaintBands::draw comes out identical to one plain
 * drawPixmap. Each case paints the same picture onto two images that start alike, under the same
 * painter state, and compares them exactly, with no tolerance.
 */
#include "ui/PaintBands.h"

#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

namespace velmora {
namespace {

/// A picture with detail in every line and column, some of it translucent.
QPixmap picture(int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // setPixel stores the value as given in this format, so the colour has to be premultiplied
    // first.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y,
                           qPremultiply(qRgba((x * 37) & 0xFF, (y * 53) & 0xFF,
                                              ((x ^ y) * 11) & 0xFF, (x + y) % 7 == 0 ? 90 : 255)));
    return QPixmap::fromImage(image);
}

TEST(PaintBandsTest, AScaledPictureDrawnInBandsHasThePixelsOfOneDraw) {
    const QPixmap icon = picture(120);
    const struct {
        double dpr;
        QPointF move;
        double scale;
        double opacity;
        QRect clip; ///< none when empty
    } cases[] = {
        {1, {13.3, 7.1}, 1.08, 1, {}},
        {1, {40.5, 22.25}, 0.731, 0.37, {}},
        {1, {0, 0}, 2.5, 1, {30, 20, 150, 200}},
        {2, {5.5, 9.75}, 1.013, 0.8, {}},
        {1.5, {3, 4}, 0.95, 1, {10, 10, 90, 300}},
    };
    for (const auto& c : cases) {
        // Sized in device pixels: at ratio 1.5 the side is 540 pixels, which the painter still
        // addresses as 360 units.
        QImage one(int(360 * c.dpr), int(360 * c.dpr), QImage::Format_ARGB32_Premultiplied);
        one.setDevicePixelRatio(c.dpr);
        one.fill(QColor(30, 60, 90));
        QImage banded = one;
        const QPointF at(11.5, 17.25);
        for (QImage* target : {&one, &banded}) {
            QPainter painter(target);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.setOpacity(c.opacity);
            // Set before the translate and scale, so the clip stays in unscaled units: in the
            // third case the picture spans x 28.75 to 328.75 and only 30 to 180 shows.
            if (!c.clip.isEmpty())
                painter.setClipRect(c.clip);
            painter.translate(c.move);
            painter.scale(c.scale, c.scale);
            const auto paint = [&] { painter.drawPixmap(at, icon); };
            if (target == &one)
                paint();
            else
                PaintBands::draw(painter, QRectF(at, icon.deviceIndependentSize()), paint);
        }
        EXPECT_TRUE(one == banded) << "scale " << c.scale << " dpr " << c.dpr;
    }
}

} // namespace
} // namespace velmora
