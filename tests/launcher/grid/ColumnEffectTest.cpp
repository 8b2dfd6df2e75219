#include "launcher/grid/ColumnEffect.h"

#include "support/PictureDifference.h"
#include "support/Wait.h"
#include "ui/Blur.h"

#include <QBackingStore>
#include <QLabel>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace velmora {
namespace {

/// The column drawn as Qt's own source picture of the widget gives it: what
/// the kept picture of `ColumnEffect` must match.
class SourcePictureEffect : public QGraphicsEffect {
public:
    SourcePictureEffect(double scale, double opacity, double blur)
        : scale_(scale), opacity_(opacity), blur_(blur) {}

protected:
    void draw(QPainter* painter) override {
        QPoint offset;
        QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        if (blur_ >= 0.01) {
            QImage image = Blur::blurredLarge(pixmap.toImage(), blur_, 2);
            pixmap = QPixmap::fromImage(image);
        }
        painter->setOpacity(opacity_);
        const QPointF centre = boundingRect().center();
        painter->translate(centre);
        painter->scale(scale_, scale_);
        painter->translate(-centre);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawPixmap(offset, pixmap);
    }

private:
    double scale_, opacity_, blur_;
};

/// A child with detail everywhere, partly translucent.
class Swatch : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, width(), height());
        gradient.setColorAt(0, QColor(255, 40, 40, 200));
        gradient.setColorAt(1, QColor(40, 90, 255));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(gradient);
        painter.drawRoundedRect(rect().adjusted(3, 3, -3, -3), 12, 12);
    }
};

TEST(ColumnEffectTest, TheMovingColumnHasThePixelsOfQtsOwnSourcePicture) {
    QWidget panel;
    panel.resize(320, 240);
    panel.setAutoFillBackground(true);
    panel.setPalette(QPalette(QColor(20, 30, 40)));
    auto* column = new QWidget(&panel);
    column->setGeometry(panel.rect());
    auto* layout = new QVBoxLayout(column);
    auto* label = new QLabel(QStringLiteral("Photo Music 12"), column);
    label->setStyleSheet(QStringLiteral("color: white"));
    layout->addWidget(label);
    layout->addWidget(new Swatch);

    const struct {
        double scale, opacity, blur;
    } looks[] = {{1.08, 0.0001, 0}, {1.04, 0.55, 0}, {0.93, 1, 0}, {1, 0.8, 6}};
    for (const auto& look : looks) {
        auto* effect = new ColumnEffect(column);
        column->setGraphicsEffect(effect);
        effect->setLook(look.scale, look.opacity, look.blur);
        const QImage kept = panel.grab().toImage();
        // Drawn again from the kept picture: the same.
        EXPECT_TRUE(panel.grab().toImage() == kept) << look.scale;
        column->setGraphicsEffect(new SourcePictureEffect(look.scale, look.opacity, look.blur));
        EXPECT_TRUE(panel.grab().toImage() == kept)
            << "scale " << look.scale << " opacity " << look.opacity << " blur " << look.blur;
    }
}

/// What a frame at `scale` covers, worked out plainly from the union of
/// `parts`: the union's pieces grown by the filter's reach (2 pixels) and
/// cut to the widget, each piece mapped about `centre`, rounded outwards,
/// grown again, and the union of those cut to the widget.
QRegion plainCover(const QList<QRect>& parts, const QRect& widget, QPointF centre, double scale) {
    constexpr int reach = 2;
    QRegion content;
    for (const QRect& part : parts)
        content += part;
    QRegion reached;
    for (const QRect& piece : content)
        reached += piece.adjusted(-reach, -reach, reach, reach);
    reached &= widget;
    if (scale == 1)
        return reached;
    QTransform look;
    look.translate(centre.x(), centre.y());
    look.scale(scale, scale);
    look.translate(-centre.x(), -centre.y());
    QRegion cover;
    for (const QRect& piece : reached)
        cover += look.mapRect(QRectF(piece)).toAlignedRect().adjusted(-reach, -reach, reach, reach);
    return cover & widget;
}

TEST(ColumnEffectTest, AFramesCoverHoldsEveryPixelOfThePlainCoverAndLittleMore) {
    // Tiles in poses of their own (odd sizes and offsets, overlapping and
    // touching), thin slivers, parts across the widget's edges and parts
    // whose edges lie on the centre's lines, where a scale maps them onto
    // a pixel's border.
    const auto partsFor = [](const QSize& size) {
        QList<QRect> parts;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column) {
                const int pose = (row * 4 + column) % 5;
                parts.append(QRect(17 + column * 97 - pose, 23 + row * 89 - 2 * pose, 81 + 3 * pose,
                                   77 + pose));
            }
        const int midX = size.width() / 2;
        const int midY = size.height() / 2;
        parts += {QRect(midX, midY, 31, 9),
                  QRect(midX - 40, midY - 13, 40, 13),
                  QRect(5, 190, 1, 60),
                  QRect(120, 7, 70, 1),
                  QRect(-9, 40, 30, 25),
                  QRect(size.width() - 12, 150, 40, 41),
                  QRect(60, size.height() - 3, 90, 11),
                  QRect(-5, -5, 10, 10),
                  QRect(200, 100, 0, 0)};
        return parts;
    };
    const double scales[] = {0.5,  0.93, 0.999447, 1, 1.0033798039724591, 1.04, 1.0583759618432893,
                             1.08, 1.5,  2};
    for (const QSize size : {QSize(400, 300), QSize(401, 301), QSize(437, 283)}) {
        QWidget widget;
        widget.resize(size);
        const QList<QRect> parts = partsFor(size);
        auto* effect = new ColumnEffect(&widget);
        widget.setGraphicsEffect(effect);
        effect->setContent([&] { return parts; });
        const QPointF centre = effect->boundingRect().center();
        for (const double scale : scales) {
            SCOPED_TRACE(testing::Message()
                         << size.width() << "x" << size.height() << " at " << scale);
            effect->setLook(scale, 0.5);
            const QRegion cover = effect->covered();
            const QRegion plain = plainCover(parts, widget.rect(), centre, scale);
            // Nothing the plain cover holds is left out...
            EXPECT_TRUE((plain - cover).isEmpty());
            // ...and what it adds is at most a pixel along its edges.
            QRegion widened;
            for (const QRect& piece : plain)
                widened += piece.adjusted(-1, -1, 1, 1);
            EXPECT_TRUE((cover - widened).isEmpty());
        }
    }
}

/// The regions a widget repaints.
class PaintRecorder : public QObject {
public:
    QRegion painted;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

using test::largestDifference;

/// A dark panel whose column holds a swatch, drawn through a column effect
/// that is taken when the panel is shown; the panel's paints are recorded.
struct ColumnScene {
    QWidget panel;
    QWidget* column = new QWidget(&panel);
    Swatch* swatch = new Swatch;
    ColumnEffect* effect = new ColumnEffect(column);
    PaintRecorder recorder;

    ColumnScene() {
        panel.resize(400, 300);
        panel.setAutoFillBackground(true);
        panel.setPalette(QPalette(QColor(20, 30, 40)));
        column->setGeometry(panel.rect());
        swatch->setParent(column);
        swatch->setGeometry(40, 30, 120, 80);
    }

    /// Shows the panel at the look and waits for its first paint.
    [[nodiscard]] bool show(double scale, double opacity) {
        column->setGraphicsEffect(effect);
        effect->setLook(scale, opacity);
        panel.installEventFilter(&recorder);
        panel.show();
        return test::waitUntil([&] { return !recorder.painted.isEmpty(); });
    }

    /// Takes the look and waits for the repaint it asks for.
    [[nodiscard]] bool step(double scale, double opacity) {
        recorder.painted = QRegion();
        effect->setLook(scale, opacity);
        return test::waitUntil([&] { return !recorder.painted.isEmpty(); });
    }

    /// What the window holds after the steps, against the whole panel drawn
    /// anew at the same look: the raster engine's filter starts each line of
    /// a scaled picture where the repaint starts, so a pixel may differ in
    /// its last bit.
    int differenceFromWhole() {
        const auto* image = dynamic_cast<const QImage*>(panel.backingStore()->paintDevice());
        if (!image)
            return 255;
        return largestDifference(
            image->convertToFormat(QImage::Format_ARGB32_Premultiplied),
            panel.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
};

TEST(ColumnEffectTest, AStepRepaintsOnlyWhereTheContentWasAndIsAndLooksAsAWholeRepaint) {
    ColumnScene scene;
    auto* label = new QLabel(QStringLiteral("Photo Music 12"), scene.column);
    label->setStyleSheet(QStringLiteral("color: white"));
    label->setGeometry(200, 220, 150, 30);
    scene.effect->setContent([&] {
        return QList<QRect>{scene.swatch->geometry(), label->geometry()};
    });
    ASSERT_TRUE(scene.show(1.08, 0.2));

    const struct {
        double scale, opacity;
    } steps[] = {{1.05, 0.5}, {1.01, 0.9}, {1, 1}, {1.04, 0.7}, {1.08, 0}};
    for (const auto& step : steps) {
        ASSERT_TRUE(scene.step(step.scale, step.opacity));
        const QRegion& painted = scene.recorder.painted;
        EXPECT_TRUE(painted.contains(QPoint(100, 70))) << step.scale;
        EXPECT_TRUE(painted.contains(QPoint(275, 235))) << step.scale;
        // Nothing was or is drawn in the corner or between the two.
        EXPECT_FALSE(painted.contains(QPoint(390, 10))) << step.scale;
        EXPECT_FALSE(painted.contains(QPoint(100, 200))) << step.scale;
        EXPECT_LE(scene.differenceFromWhole(), 1)
            << "scale " << step.scale << " opacity " << step.opacity;
    }
}

TEST(ColumnEffectTest, AfterItsPictureWasGivenBackTheNextStepLooksAsAWholeRepaint) {
    ColumnScene scene;
    scene.effect->setContent([&] { return QList<QRect>{scene.swatch->geometry()}; });
    // Nothing changes on its own: what the picture holds is kept.
    scene.effect->setChanging([] { return QRegion(); });
    ASSERT_TRUE(scene.show(1.08, 0.2));
    ASSERT_TRUE(scene.step(1.05, 0.6));

    // Its pages read as clear now: a picture still counted as made would
    // show the swatch as nothing.
    scene.effect->giveBack();
    ASSERT_TRUE(scene.step(1.04, 0.7));
    EXPECT_LE(scene.differenceFromWhole(), 1);
}

} // namespace
} // namespace velmora
