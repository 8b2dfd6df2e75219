#include "ui/VisualEffect.h"

#include "ui/Blur.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <algorithm>

namespace velmora {

VisualEffect::VisualEffect(Material material, QWidget* parent)
    : QWidget(parent), material_(material), grabber_(&VisualEffect::grabScreen) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void VisualEffect::setMaterial(Material material) {
    if (material == material_)
        return;
    material_ = material;
    update();
}

QImage VisualEffect::grabScreen(const QRect& area) {
    // Only an X server hands out what lies under a window.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    QScreen* screen = QGuiApplication::screenAt(area.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QRect local = area.translated(-screen->geometry().topLeft());
    const QPixmap shot = screen->grabWindow(0, local.x(), local.y(), local.width(), local.height());
    return shot.isNull() ? QImage() : shot.toImage();
}

bool VisualEffect::capture(const QRect& area) {
    const QImage shot = grabber_ ? grabber_(area) : QImage();
    blurred_ = shot.isNull() ? QImage() : Blur::blurredLarge(shot, kBlurRadius);
    update();
    return !blurred_.isNull();
}

QColor VisualEffect::tint() const {
    switch (material_) {
    case Material::popover:
        return QColor(36, 38, 46, 150);
    case Material::menu:
        return QColor(30, 32, 40, 170);
    case Material::hudWindow:
        return QColor(20, 22, 28, 190);
    case Material::fullScreenUI:
        return QColor(16, 18, 24, 140);
    }
    return QColor(20, 22, 28, 190);
}

void VisualEffect::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (blurred_.isNull()) {
        // The dim look: a dark veil, a little denser than the tint alone.
        QColor veil = tint();
        veil.setAlpha(std::min(255, veil.alpha() + 50));
        painter.fillRect(rect(), veil);
        return;
    }
    painter.drawImage(rect(), blurred_);
    painter.fillRect(rect(), tint());
}

} // namespace velmora
