#include "ui/InkedPixmap.h"

#include "support/PictureDifference.h"

#include "ui/PaintBands.h"
#include "ui/WideLanes.h"

#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace velmora {
namespace {

/// An icon as the grid caches it: a plate with detail in every line, a soft
/// shadow under it and a wide clear margin around both.
QPixmap icon(double dpr) {
    const int side = int(std::lround(140 * dpr));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int ring = 0; ring < 6; ++ring) {
        p.setBrush(QColor(0, 0, 0, 12 + ring * 6));
        p.drawRoundedRect(QRectF(24 + ring, 30 + ring, 92 - 2 * ring, 92 - 2 * ring), 22, 22);
    }
    QPainterPath plate;
    plate.addRoundedRect(QRectF(28.5, 27.25, 84, 84), 20, 20);
    p.setClipPath(plate);
    for (int y = 27; y < 112; ++y)
        p.fillRect(QRectF(28, y, 85, 1), QColor((y * 37) & 0xFF, (y * 53) & 0xFF, 200, 255));
    p.fillRect(QRectF(60, 20, 3, 100), QColor(255, 255, 255, 90));
    p.end();
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(dpr);
    return pixmap;
}

/// How the grid drew a cached picture before it knew its inked part.
void drawWhole(QPainter& painter, QPointF at, const QPixmap& pixmap) {
    if (painter.transform().type() > QTransform::TxTranslate) {
        PaintBands::draw(painter, QRectF(at, pixmap.deviceIndependentSize()),
                         [&] { painter.drawPixmap(at, pixmap); });
        return;
    }
    const QTransform& device = painter.deviceTransform();
    const QPointF d = device.map(at);
    at = device.inverted().map(QPointF(std::round(d.x()), std::round(d.y())));
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawPixmap(at, pixmap);
}

using test::largestDifference;

TEST(InkedPixmapTest, TheInkedPartIsTheSmallestRectangleOfPixelsNotClear) {
    QImage image(40, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    EXPECT_TRUE(InkedPixmap::inkedRect(image).isEmpty());
    image.setPixel(7, 5, qRgba(0, 0, 0, 1));
    image.setPixel(31, 22, qRgba(200, 0, 0, 255));
    EXPECT_EQ(InkedPixmap::inkedRect(image), QRect(QPoint(7, 5), QPoint(31, 22)));
    QImage opaque(12, 9, QImage::Format_RGB32);
    opaque.fill(Qt::black);
    EXPECT_EQ(InkedPixmap::inkedRect(opaque), opaque.rect());
    EXPECT_TRUE(InkedPixmap::inkedRect(QImage()).isEmpty());
}

TEST(InkedPixmapTest, DrawnFromItsInkedPartAPictureLooksAsTheWhole) {
    const struct {
        double dpr; ///< of the picture and of the frame, unless `frame` says
        QPointF move;
        double scale;
        double opacity;
        double turn;          ///< degrees about the horizontal axis
        double frame = 0;     ///< the frame's pixel ratio, when another
        bool clipped = false; ///< the frame repaints a part of the picture
    } cases[] = {
        {1, {13.3, 7.1}, 1, 1, 0},      // moved only: copied to whole pixels
        {1, {40.5, 22.25}, 1.08, 1, 0}, // the column's largest scale
        {1, {3.7, 9.9}, 0.47, 0.37, 0}, // a closing tile past its smallest pose
        {1, {0, 0}, 0.731, 0.8, 0},
        {1, {5, 6}, 0.25, 1, 0}, // far smaller: the filter reaches
                                 // further
        {2, {5.5, 9.75}, 0.913, 0.6, 0},
        {1.5, {3, 4}, 1.013, 1, 0},
        {2, {1.25, 2}, 1, 1, 0},
        {1, {7.5, 3}, 1, 1, 0, 2},   // a picture of another pixel ratio than the frame's
        {1, {20, 30}, 0.9, 0.7, 28}, // the staggered motion's turn
        {1, {6.6, 3.2}, 0.81, 1, 0, 0, true},
    };
    for (const auto& c : cases) {
        const QPixmap pixmap = icon(c.dpr);
        const InkedPixmap inked(pixmap);
        ASSERT_FALSE(inked.inked().isEmpty());
        ASSERT_LT(inked.inked().width(), pixmap.width() * 3 / 4) << "the margin is left out";
        const double frame = c.frame > 0 ? c.frame : c.dpr;
        QImage whole(int(260 * frame), int(260 * frame), QImage::Format_ARGB32_Premultiplied);
        whole.setDevicePixelRatio(frame);
        whole.fill(QColor(30, 60, 90));
        QImage part = whole;
        // The picture's filter in 128-bit lanes, where it would otherwise
        // take wider ones: the same pixels.
        QImage narrow = whole;
        const QPointF at(11.5, 17.25);
        for (QImage* target : {&whole, &part, &narrow}) {
            std::optional<WideLanes::Off> off;
            if (target == &narrow)
                off.emplace();
            QPainter painter(target);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.setOpacity(c.opacity);
            if (c.clipped)
                painter.setClipRect(QRectF(60.5, 20, 45, 200));
            painter.translate(c.move + QPointF(70, 70));
            if (c.turn != 0)
                painter.setTransform(QTransform().rotate(c.turn, Qt::XAxis), true);
            painter.scale(c.scale, c.scale);
            painter.translate(-70, -70);
            if (target == &whole)
                drawWhole(painter, at, pixmap);
            else
                inked.draw(painter, at);
        }
        // Unscaled the copy is the same. Turned, the engine filters both,
        // and a span that starts at the clip's edge rather than the
        // picture's steps through the picture from another start: a level
        // of a channel at most. Scaled, the picture's own filter samples
        // the same points but rounds its weights apart from the engine's
        // (which keeps fewer bits of them at some scales): three levels.
        const int most = c.scale == 1 && c.turn == 0 ? 0 : c.turn != 0 ? 1 : 3;
        EXPECT_LE(largestDifference(whole, part), most)
            << "scale " << c.scale << " dpr " << c.dpr << " turn " << c.turn;
        EXPECT_EQ(narrow, part) << "scale " << c.scale << " dpr " << c.dpr << " turn " << c.turn;
    }
}

} // namespace
} // namespace velmora
