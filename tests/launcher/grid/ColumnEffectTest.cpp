#include "launcher/grid/ColumnEffect.h"

#include "ui/Blur.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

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

} // namespace
} // namespace velmora
