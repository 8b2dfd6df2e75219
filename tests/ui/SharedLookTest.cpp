#include "ui/Animator.h"
#include "ui/Blur.h"
#include "ui/BrandButton.h"
#include "ui/PressStyle.h"
#include "ui/VisualEffect.h"

#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace velmora;

TEST(SharedLookTest, BrandButtonLooks) {
    using BrandButtonStyle::Look;
    struct Case {
        bool pressed, hovered, enabled;
        Look look;
    };
    const Case cases[] = {
        {false, false, true, Look{1.0, 0.0, 0.28, 6, 1.0}},
        {false, true, true, Look{1.0, 0.04, 0.45, 10, 1.0}},
        {true, true, true, Look{0.98, -0.06, 0.45, 10, 1.0}},
        {true, false, true, Look{0.98, -0.06, 0.28, 6, 1.0}},
        {false, true, false, Look{1.0, 0.04, 0.45, 10, 0.55}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BrandButtonStyle::look(c.pressed, c.hovered, c.enabled), c.look)
            << c.pressed << c.hovered << c.enabled;

    BrandButton button(QStringLiteral("Continue"));
    button.resize(button.sizeHint());
    // Only the capsule takes clicks: not the corner outside it.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(2, 2));
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
    EXPECT_EQ(clicked.count(), 1);
    button.grab().save(QDir::temp().filePath(QStringLiteral("velmora-brand-button.png")));
}

TEST(SharedLookTest, SpringsSettleAndPressShrinks) {
    const Spring bouncy{0.2, 0.6};
    EXPECT_EQ(bouncy.value(0), 0);
    EXPECT_NEAR(bouncy.value(bouncy.settleTime()), 1, 0.002);
    double peak = 0;
    for (double t = 0; t < bouncy.settleTime(); t += 0.005)
        peak = std::max(peak, bouncy.value(t));
    EXPECT_GT(peak, 1.0); // damping below 1 overshoots
    const Spring firm{0.3, 1.0};
    for (double t = 0; t < firm.settleTime(); t += 0.005)
        EXPECT_LE(firm.value(t), 1.0);

    QPushButton button;
    PressStyle press(&button);
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_EQ(press.targetScale(), PressStyle::kPressedScale);
    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_EQ(press.targetScale(), 1.0);
}

TEST(SharedLookTest, BackdropBlursAGrabOrDims) {
    VisualEffect offscreen(VisualEffect::Material::popover);
    EXPECT_FALSE(offscreen.capture(QRect(0, 0, 300, 200)));
    EXPECT_TRUE(offscreen.dimmed());

    VisualEffect grabbed(VisualEffect::Material::hudWindow);
    QRect asked;
    grabbed.setGrabber([&](const QRect& area) {
        asked = area;
        QImage image(area.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width() / 2; ++x)
                image.setPixelColor(x, y, Qt::black);
        return image;
    });
    EXPECT_TRUE(grabbed.capture(QRect(100, 50, 320, 160)));
    EXPECT_EQ(asked, QRect(100, 50, 320, 160));
    EXPECT_FALSE(grabbed.dimmed());
    EXPECT_EQ(grabbed.picture().size(), QSize(320, 160));
    // The hard edge in the middle is soft now.
    const int grey = qGray(grabbed.picture().pixel(160, 80));
    EXPECT_GT(grey, 40);
    EXPECT_LT(grey, 215);
}

TEST(SharedLookTest, BlurIsThreeClampedBoxPassesEachWay) {
    // The plain form of the blur, pixel by pixel, to hold the fast one to.
    const auto reference = [](QImage image, int r) {
        const auto pass = [&](bool horizontal) {
            const QImage from = image;
            const int length = horizontal ? image.width() : image.height();
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    int sum[4] = {0, 0, 0, 0};
                    for (int d = -r; d <= r; ++d) {
                        const int i = std::clamp((horizontal ? x : y) + d, 0, length - 1);
                        const QRgb p = from.pixel(horizontal ? i : x, horizontal ? y : i);
                        for (int c = 0; c < 4; ++c)
                            sum[c] += int((p >> (8 * c)) & 0xFF);
                    }
                    quint32 out = 0;
                    for (int c = 0; c < 4; ++c)
                        out |= quint32(sum[c] / (2 * r + 1)) << (8 * c);
                    image.setPixel(x, y, out);
                }
        };
        for (int n = 0; n < 3; ++n) {
            pass(true);
            pass(false);
        }
        return image;
    };
    struct Case {
        QSize size;
        double radius;
    };
    // The last is wider than the window the fast path takes.
    for (const Case c :
         {Case{{37, 23}, 6}, Case{{5, 41}, 30}, Case{{64, 1}, 4}, Case{{9, 7}, 600}}) {
        QImage source(c.size, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x)
                source.setPixel(x, y,
                                qPremultiply(qRgba((x * 37) % 256, (y * 53) % 256, (x * y) % 256,
                                                   128 + (x + y) % 128)));
        const QImage fast = Blur::blurred(source, c.radius);
        const QImage slow = reference(source, int(std::lround(c.radius / 2.0)));
        EXPECT_EQ(fast, slow) << c.size.width() << "x" << c.size.height();
    }
}
