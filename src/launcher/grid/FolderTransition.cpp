/*
 * Animates a folder panel in and out along a spring. enter() moves the live panel through its
 * graphics effect, while leave() renders the panel into a pixmap and moves a sibling widget that
 * shows it, so the panel itself can be hidden at once. Both go through start(), which picks the
 * look to begin from, and step(), which turns the animation's progress into scale and opacity.
 */
#include "launcher/grid/FolderTransition.h"

#include "launcher/grid/ColumnEffect.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velmora {

/// Draws the picture of the leaving panel where the panel stood.
class FolderTransition::Stand : public QWidget {
public:
    explicit Stand(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        hide();
    }
    QPixmap picture;
    double scale = 1;
    double opacity = 1;

protected:
    void paintEvent(QPaintEvent*) override {
        if (picture.isNull() || opacity <= 0)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setOpacity(opacity);
        const QPointF centre = QRectF(rect()).center();
        p.translate(centre);
        p.scale(scale, scale);
        p.translate(-centre);
        p.drawPixmap(QPointF(0, 0), picture);
    }
};

FolderTransition::FolderTransition(QWidget* panel)
    : QObject(panel), panel_(panel), effect_(new ColumnEffect(panel)),
      stand_(new Stand(panel->parentWidget())) {
    panel->setGraphicsEffect(effect_);
    animation_.setStartValue(0.0);
    animation_.setEndValue(1.0);
    connect(&animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { step(v.toDouble()); });
}

QWidget* FolderTransition::stand() const {
    return stand_;
}

void FolderTransition::start(Spring spring, bool leaving) {
    // A motion under way is taken over from the look it reached.
    if (running()) {
        fromScale_ = scale_;
        fromOpacity_ = opacity_;
    } else {
        fromScale_ = leaving ? 1 : kEnterScale;
        fromOpacity_ = leaving ? 1 : 0;
    }
    animation_.stop();
    spring_ = spring;
    leaving_ = leaving;
    // The settle time is in seconds and the duration in milliseconds, so 0.5 s gives 500; the
    // floor of 1 keeps the run from having no length.
    animation_.setDuration(std::max(1, int(std::lround(spring.settleTime() * 1000))));
    animation_.start();
}

void FolderTransition::enter(Spring spring) {
    if (!panel_)
        return;
    stand_->hide();
    start(spring, false);
    step(0);
}

void FolderTransition::leave(Spring spring) {
    if (!panel_ || panel_->isHidden())
        return;
    // The picture is taken at the panel's full look; the stand-in then
    // carries on from the look the panel had.
    effect_->setLook(1, 1);
    // Only what the panel paints: its rounded corners stay clear.
    const double dpr = panel_->devicePixelRatioF();
    // Sized in device pixels so the picture stays sharp: a 300 x 200 panel at ratio 2 needs 600 x
    // 400.
    QPixmap picture(panel_->size() * dpr);
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);
    panel_->render(&picture, {}, {}, QWidget::DrawChildren);
    stand_->picture = picture;
    stand_->setGeometry(panel_->geometry());
    stand_->raise();
    stand_->show();
    start(spring, true);
    step(0);
}

void FolderTransition::finish() {
    if (!running())
        return;
    // Stopping does not move the value to its end, so the final look is applied by hand.
    animation_.stop();
    step(1);
}

void FolderTransition::step(double progress) {
    // Progress is the share of the settle time that has passed. The end is set to exactly 1, so
    // the motion lands on its target whatever the spring yields there. Leaving from full look, p =
    // 0.5 gives scale 0.925 and opacity 0.5.
    const double p = progress >= 1 ? 1 : spring_.value(progress * spring_.settleTime());
    const double toScale = leaving_ ? kLeaveScale : 1;
    const double toOpacity = leaving_ ? 0 : 1;
    scale_ = fromScale_ + (toScale - fromScale_) * p;
    // Opacity is clamped in case the spring passes its target; the scale may overshoot.
    opacity_ = std::clamp(fromOpacity_ + (toOpacity - fromOpacity_) * p, 0.0, 1.0);
    if (leaving_) {
        stand_->scale = scale_;
        stand_->opacity = opacity_;
        if (progress >= 1) {
            stand_->hide();
            stand_->picture = QPixmap();
        }
        stand_->update();
    } else if (panel_) {
        effect_->setLook(progress >= 1 ? 1 : scale_, progress >= 1 ? 1 : opacity_);
    }
}

} // namespace velmora
