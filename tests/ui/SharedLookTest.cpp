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
