#include "platform/Platform.h"
#include "support/FakeScreenPixels.h"
#include "support/PictureDifference.h"
#include "ui/Animator.h"
#include "ui/Blur.h"
#include "ui/BrandButton.h"
#include "ui/PressStyle.h"
#include "ui/VisualEffect.h"
#include "ui/WideLanes.h"

#include <QDir>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <QPaintEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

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
    // Windows of sums that fit 16 bits (the backdrop's among them, an odd
    // number of rows), the widest window the fast path takes (255 pixels),
    // and one wider.
    for (const Case c : {Case{{37, 23}, 6}, Case{{41, 29}, 10}, Case{{3, 2}, 28}, Case{{5, 41}, 30},
                         Case{{64, 1}, 4}, Case{{300, 3}, 254}, Case{{9, 7}, 600}}) {
        QImage source(c.size, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x)
                source.setPixel(x, y,
                                qPremultiply(qRgba((x * 37) % 256, (y * 53) % 256, (x * y) % 256,
                                                   128 + (x + y) % 128)));
        const QImage fast = Blur::blurred(source, c.radius);
        const QImage slow = reference(source, int(std::lround(c.radius / 2.0)));
        EXPECT_EQ(fast, slow) << c.size.width() << "x" << c.size.height();
        // Made in a picture given for it, the same pixels, and the source
        // as it was; a picture of another size is not written.
        QImage given(c.size, QImage::Format_ARGB32_Premultiplied);
        const uchar* at = given.constBits();
        const QImage source0 = source.copy();
        const QImage in = Blur::blurred(source, c.radius, std::move(given));
        EXPECT_EQ(in, slow);
        EXPECT_EQ(in.constBits(), at);
        EXPECT_EQ(source, source0);
        QImage other(c.size + QSize(1, 0), QImage::Format_ARGB32_Premultiplied);
        other.fill(0);
        const QImage otherCopy = other;
        EXPECT_EQ(Blur::blurred(source, c.radius, other), slow);
        EXPECT_EQ(other, otherCopy);
        // A picture handed over is blurred where it is, not copied first.
        QImage handed = source.copy();
        const uchar* handedAt = handed.constBits();
        const QImage moved = Blur::blurred(std::move(handed), c.radius);
        EXPECT_EQ(moved, slow);
        EXPECT_EQ(moved.constBits(), handedAt);
    }
}

namespace {

/// A picture whose every pixel differs from its neighbours, premultiplied
/// (or opaque, with a padding byte that means nothing in place of alpha).
QImage patterned(QSize size, bool opaque) {
    QImage image(size, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const int alpha = opaque ? 255 : 64 + (x * 13 + y * 7) % 192;
            const QRgb p = qPremultiply(
                qRgba((x * 37 + y) % 256, (y * 53 + x * 3) % 256, (x * y) % 256, alpha));
            reinterpret_cast<QRgb*>(image.scanLine(y))[x] =
                opaque ? (p & 0xFFFFFF) | quint32((x * 29 + y) % 256) << 24 : p;
        }
    return image;
}

} // namespace

TEST(SharedLookTest, ShrinkingAveragesBoxesAndEnlargingIsBilinear) {
    // The plain forms: the rounded mean of each box (the last ones take what
    // is left), and each enlarged pixel from the four nearest small ones,
    // weighted by distance between pixel centres and rounded once.
    const auto shrinkReference = [](const QImage& image, int f, bool opaque) {
        const int sw = (image.width() + f - 1) / f, sh = (image.height() + f - 1) / f;
        QImage out(sw, sh, QImage::Format_ARGB32_Premultiplied);
        for (int ky = 0; ky < sh; ++ky)
            for (int kx = 0; kx < sw; ++kx) {
                int sum[4] = {0, 0, 0, 0}, n = 0;
                for (int y = ky * f; y < std::min((ky + 1) * f, image.height()); ++y)
                    for (int x = kx * f; x < std::min((kx + 1) * f, image.width()); ++x, ++n)
                        for (int c = 0; c < 4; ++c)
                            sum[c] += int((image.pixel(x, y) >> (8 * c)) & 0xFF);
                quint32 p = 0;
                for (int c = 0; c < 4; ++c)
                    p |= quint32(opaque && c == 3 ? 255 : (sum[c] + n / 2) / n) << (8 * c);
                out.setPixel(kx, ky, p);
            }
        return out;
    };
    const auto enlargeReference = [](const QImage& small, QSize size, int f) {
        QImage out(size, small.format());
        // Position of a pixel centre in small pixels, in units of 1 / 2f.
        const auto tap = [f](int i, int length, int* near, int* far) {
            const int at = 2 * i + 1 - f;
            const int left = int(std::floor(double(at) / (2 * f)));
            *near = std::clamp(left, 0, length - 1);
            *far = std::clamp(left + 1, 0, length - 1);
            return at - left * 2 * f;
        };
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                int x0, x1, y0, y1;
                const int wx = tap(x, small.width(), &x0, &x1);
                const int wy = tap(y, small.height(), &y0, &y1);
                const int d = 2 * f;
                quint32 p = 0;
                for (int c = 0; c < 4; ++c) {
                    const auto at = [&](int px, int py) {
                        return int((small.pixel(px, py) >> (8 * c)) & 0xFF);
                    };
                    const int sum = (d - wx) * (d - wy) * at(x0, y0) + wx * (d - wy) * at(x1, y0) +
                                    (d - wx) * wy * at(x0, y1) + wx * wy * at(x1, y1);
                    p |= quint32((sum + d * d / 2) / (d * d)) << (8 * c);
                }
                out.setPixel(x, y, p);
            }
        return out;
    };
    struct Case {
        QSize size;
        int factor;
        bool opaque;
    };
    // Sizes the factor divides and ones it does not, pictures smaller than
    // one box, and no shrinking at all.
    for (const Case c : {Case{{64, 48}, 4, true}, Case{{37, 23}, 4, false}, Case{{9, 5}, 3, false},
                         Case{{16, 10}, 2, true}, Case{{3, 2}, 8, false}, Case{{5, 3}, 1, true}}) {
        const QImage source = patterned(c.size, c.opaque);
        const QImage small = Blur::shrunk(source, c.factor);
        const QImage expected = shrinkReference(source, c.factor, c.opaque);
        EXPECT_EQ(small, expected)
            << c.size.width() << "x" << c.size.height() << " by " << c.factor;
        // The same handed over in bands of uneven heights, into a picture
        // given for it.
        QImage given(Blur::Shrinker::shrunkSize(c.size, c.factor),
                     QImage::Format_ARGB32_Premultiplied);
        const uchar* at = given.constBits();
        Blur::Shrinker banded(c.size, c.factor, c.opaque, std::move(given));
        for (int y = 0, band = 1; y < c.size.height(); y += band, band = band % 3 + 1)
            banded.add(source.constScanLine(y), source.bytesPerLine(),
                       std::min(band, c.size.height() - y));
        EXPECT_EQ(banded.rows(), c.size.height());
        EXPECT_EQ(banded.result(), expected);
        EXPECT_EQ(banded.result().constBits(), at);

        // Enlarged in 256-bit lanes where the processor has them, and in
        // 128-bit ones: the same pixels either way.
        for (const bool narrow : {false, true}) {
            std::optional<WideLanes::Off> off;
            if (narrow)
                off.emplace();
            SCOPED_TRACE(narrow ? "128-bit lanes" : "widest lanes");
            const QImage large = Blur::enlarged(small, c.size, c.factor);
            EXPECT_EQ(large, enlargeReference(small, c.size, c.factor))
                << c.size.width() << "x" << c.size.height() << " by " << c.factor;

            // Parts made where they are shown, into a window at an offset: the
            // whole picture's pixels, every one of the part and none around it.
            // At every start and end column of the fourfold groups, one or two
            // columns wide, reaching past the picture's edges.
            const int w = c.size.width();
            const int h = c.size.height();
            for (const QRect part :
                 {QRect(0, 0, w, h), QRect(1, 1, w - 2, h - 1), QRect(2, 0, 4, 1),
                  QRect(3, 2, 5, h / 2), QRect(5, 1, 1, 2), QRect(w - 3, h - 2, 9, 7),
                  QRect(-4, -3, w / 2 + 5, 4), QRect(6, 3, 2, 1)}) {
                QImage window(w + 20, h + 20, large.format());
                window.fill(qRgb(250, 0, 250));
                const QPoint offset(7, 5);
                Blur::enlargeArea(
                    small, window.bits() + offset.y() * window.bytesPerLine() + offset.x() * 4,
                    window.bytesPerLine(), c.size, c.factor, part);
                for (int y = -offset.y(); y < window.height() - offset.y(); ++y)
                    for (int x = -offset.x(); x < window.width() - offset.x(); ++x) {
                        const QPoint at(x, y);
                        // Where the part starts: the window's pixel of the
                        // part's top left corner is at `offset`.
                        const QPoint inPicture = at + part.topLeft();
                        const bool written = (part & large.rect()).contains(inPicture);
                        const QRgb expected = written ? large.pixel(inPicture) : qRgb(250, 0, 250);
                        ASSERT_EQ(window.pixel(at + offset), expected)
                            << w << "x" << h << " by " << c.factor << ", part " << part.x() << ","
                            << part.y() << " " << part.width() << "x" << part.height() << " at "
                            << x << "," << y;
                    }
            }
        }
    }
}

TEST(SharedLookTest, BackdropReadsTheScreenInBandsElseUsesTheGrabber) {
    auto pixels = std::make_shared<test::FakeScreenPixels>();
    pixels->screen = patterned(QSize(320, 240), true);
    PlatformScope<ScreenPixels> scope(pixels);

    VisualEffect effect(VisualEffect::Material::fullScreenUI);
    int grabs = 0;
    effect.setGrabber([&](const QRect& area) {
        ++grabs;
        return pixels->screen.copy(area);
    });
    const QRect area(10, 20, 250, 130);
    ASSERT_TRUE(effect.capture(area));
    EXPECT_EQ(pixels->asked, area);
    EXPECT_EQ(grabs, 0);
    // The same picture as the whole grab blurred at once, marked opaque.
    QImage whole = Blur::blurredLarge(pixels->screen.copy(area), VisualEffect::kBlurRadius,
                                      VisualEffect::kShrink);
    whole.reinterpretAsFormat(QImage::Format_RGB32);
    EXPECT_EQ(effect.picture(), whole);

    // Where the screen cannot be read so, the grabber stands in; the layers
    // are painted over the small blurred picture and enlarged with it,
    // within a level of rounding a layer of painting them over the whole.
    pixels->fails = true;
    const auto layers = [](QPainter& painter, const QRectF& picture) {
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(picture.topLeft(), picture.bottomRight());
        gradient.setColorAt(0, QColor(13, 158, 153, 60));
        gradient.setColorAt(1, QColor(51, 70, 232, 90));
        painter.fillRect(picture, gradient);
        painter.fillRect(picture, QColor(0, 0, 0, 71));
    };
    ASSERT_TRUE(effect.capture(area, layers));
    EXPECT_EQ(grabs, 1);
    QImage small = Blur::blurred(Blur::shrunk(pixels->screen.copy(area), VisualEffect::kShrink),
                                 VisualEffect::kBlurRadius / VisualEffect::kShrink);
    {
        QPainter painter(&small);
        painter.scale(double(small.width()) / area.width(), double(small.height()) / area.height());
        layers(painter, QRectF(QPointF(0, 0), QSizeF(area.size())));
    }
    QImage layered = Blur::enlarged(small, area.size(), VisualEffect::kShrink);
    layered.reinterpretAsFormat(QImage::Format_RGB32);
    EXPECT_EQ(effect.picture(), layered);
    QImage painted = Blur::blurredLarge(pixels->screen.copy(area), VisualEffect::kBlurRadius,
                                        VisualEffect::kShrink);
    {
        QPainter painter(&painted);
        layers(painter, QRectF(painted.rect()));
    }
    EXPECT_LE(test::largestDifference(effect.picture(), painted), 2);
    effect.release();
    EXPECT_TRUE(effect.dimmed());
}

TEST(SharedLookTest, ThePictureServesEveryRepaintAndItsMemoryIsKeptFromGrabToGrab) {
    auto pixels = std::make_shared<test::FakeScreenPixels>();
    pixels->screen = patterned(QSize(320, 240), true);
    PlatformScope<ScreenPixels> scope(pixels);
    const auto layers = [](QPainter& painter, const QRectF& picture) {
        painter.fillRect(picture, QColor(0, 0, 0, 71));
    };
    const QRect area(0, 0, 250, 130);
    VisualEffect effect(VisualEffect::Material::fullScreenUI);
    ASSERT_TRUE(effect.capture(area, layers));
    const QImage whole = effect.picture().copy();
    const uchar* memory = effect.picture().constBits();

    // The panel at (10, 12) of its window; repaints of a tile, of the last
    // row, of two rectangles, of everything: the part repainted is the
    // picture's, the rest of the window untouched.
    const QRect target = area.translated(10, 12);
    for (const QRegion& dirty :
         {QRegion(40, 37, 60, 30), QRegion(10, 141, 250, 1),
          QRegion(20, 20, 30, 140) + QRegion(200, 100, 90, 80), QRegion(0, 0, 300, 200)}) {
        QImage window(300, 200, QImage::Format_RGB32);
        window.fill(Qt::magenta);
        {
            QPainter painter(&window);
            ASSERT_TRUE(effect.paint(painter, target, dirty));
        }
        for (int y = 0; y < window.height(); ++y)
            for (int x = 0; x < window.width(); ++x) {
                const QPoint at(x, y);
                const QRgb expected = (dirty & target).contains(at)
                                          ? whole.pixel(at - target.topLeft())
                                          : QColor(Qt::magenta).rgb();
                ASSERT_EQ(window.pixel(at), expected) << x << "," << y;
            }
    }

    // A widget drawn into another picture at an offset, a part of it at a
    // time (the painter then carries the offset and the part as its
    // system clip); and a painter with a turn and a clip of its own, which
    // the picture is drawn through rather than copied.
    struct Panel : QWidget {
        VisualEffect* effect = nullptr;
        void paintEvent(QPaintEvent* event) override {
            QPainter painter(this);
            effect->paint(painter, rect(), event->region());
        }
    } panel;
    panel.effect = &effect;
    panel.resize(area.size());
    const QPoint offset(17, 9);
    const QRegion part = QRegion(5, 6, 40, 30) + QRegion(100, 50, 120, 70);
    QImage window(300, 200, QImage::Format_RGB32);
    window.fill(Qt::magenta);
    panel.render(&window, offset, part, QWidget::RenderFlags());
    // The part's top left corner lands on the offset.
    const QPoint shift = offset - part.boundingRect().topLeft();
    for (int y = 0; y < window.height(); ++y)
        for (int x = 0; x < window.width(); ++x) {
            const QPoint at(x, y);
            const QRgb expected = part.translated(shift).contains(at) ? whole.pixel(at - shift)
                                                                      : QColor(Qt::magenta).rgb();
            ASSERT_EQ(window.pixel(at), expected) << x << "," << y;
        }
    window.fill(Qt::magenta);
    {
        QPainter painter(&window);
        painter.setClipRect(QRect(30, 30, 100, 60));
        painter.translate(150, 0);
        painter.rotate(90);
        ASSERT_TRUE(effect.paint(painter, QRect(QPoint(0, 0), area.size()), QRect(0, 0, 300, 200)));
    }
    for (const QPoint at : {QPoint(29, 29), QPoint(130, 90), QPoint(200, 150)})
        EXPECT_EQ(window.pixel(at), QColor(Qt::magenta).rgb()) << at.x() << "," << at.y();
    // Turned a quarter about (150, 0): the window's pixel (x, y) shows the
    // picture's (y, 149 - x).
    EXPECT_EQ(window.pixel(100, 40), whole.pixel(40, 49));

    // Hidden: the dim look. The next grab writes its picture where the last
    // one was.
    effect.release();
    EXPECT_TRUE(effect.dimmed());
    pixels->screen.fill(qRgb(20, 200, 40));
    ASSERT_TRUE(effect.capture(area, layers));
    EXPECT_EQ(effect.picture().constBits(), memory);
    const QRgb green = effect.picture().pixel(100, 60);
    EXPECT_GT(qGreen(green), 100);
    EXPECT_LT(qRed(green), 40);
}

TEST(SharedLookTest, ARepaintOfMostOfTheScreenIsSharedOutAndGivesTheSamePixels) {
    // Repaints of at least `kSharedArea` pixels are enlarged on several
    // threads, each a slice of every rectangle's rows: all of the panel,
    // and two rectangles of odd heights that slice unevenly.
    const QRect area(0, 0, 1280, 830);
    ASSERT_GE(qint64(area.width()) * area.height(), VisualEffect::kSharedArea);
    auto pixels = std::make_shared<test::FakeScreenPixels>();
    pixels->screen = patterned(area.size(), true);
    PlatformScope<ScreenPixels> scope(pixels);
    VisualEffect effect(VisualEffect::Material::fullScreenUI);
    ASSERT_TRUE(effect.capture(area, {}));
    const QImage whole = effect.picture().copy();
    const QPoint offset(3, 5);
    const QRect target = area.translated(offset);
    for (const QRegion& dirty :
         {QRegion(target), QRegion(3, 5, 1280, 701) + QRegion(3, 706, 643, 129)}) {
        QImage window(1290, 840, QImage::Format_RGB32);
        window.fill(Qt::magenta);
        {
            QPainter painter(&window);
            ASSERT_TRUE(effect.paint(painter, target, dirty));
        }
        QImage expected(window.size(), QImage::Format_RGB32);
        expected.fill(Qt::magenta);
        {
            QPainter painter(&expected);
            painter.setClipRegion(dirty);
            painter.drawImage(offset, whole);
        }
        EXPECT_EQ(window, expected);
    }
}

TEST(SharedLookTest, ThePictureIsMadeOnThreadsOfTheProcesssOwnPriority) {
    // The first frame of a showing waits for the picture: the thread that
    // blurs it and paints the layers over it (once) does not give way to
    // every other on a loaded machine, and the thread that asked keeps its
    // own priority.
    auto pixels = std::make_shared<test::FakeScreenPixels>();
    pixels->screen = patterned(QSize(320, 240), true);
    PlatformScope<ScreenPixels> scope(pixels);
    const auto niceness = [] { return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())); };
    const int mine = niceness();
    std::mutex mutex;
    std::vector<int> seen;
    VisualEffect effect(VisualEffect::Material::fullScreenUI);
    ASSERT_TRUE(effect.capture(QRect(0, 0, 320, 240), [&](QPainter&, const QRectF&) {
        const std::lock_guard lock(mutex);
        seen.push_back(niceness());
    }));
    ASSERT_FALSE(effect.picture().isNull());
    ASSERT_EQ(seen.size(), size_t(1));
    for (const int each : seen)
        EXPECT_EQ(each, mine);
    EXPECT_EQ(niceness(), mine);
}
