/*
 * Puts a launcher over a painted picture so that a capture needs no real desktop behind it. The
 * constructor lays out the root, hands its blur the same image that the paint event later draws,
 * and ends the animations already running. The staging callback waits for the first show event.
 * The state is held by reference and must outlive the scene.
 */
#include "modes/snapshots/SnapshotScene.h"

#include "launcher/LauncherState.h"
#include "launcher/grid/SearchBar.h"
#include "launcher/panel/LauncherRoot.h"
#include "ui/VisualEffect.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <utility>

namespace velmora {
namespace {

QColor rgb(double r, double g, double b, double a = 1.0) {
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

QImage paintBackdrop(const QSize& size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    const QRectF area(QPointF(0, 0), QSizeF(size));
    QLinearGradient linear(area.topLeft(), area.bottomRight());
    linear.setColorAt(0.0, rgb(0.10, 0.32, 0.55));
    linear.setColorAt(0.5, rgb(0.36, 0.22, 0.52));
    linear.setColorAt(1.0, rgb(0.93, 0.48, 0.40));
    painter.fillRect(area, linear);
    // From opaque-ish teal at 10 points to clear at 700 points.
    const QPointF centre(area.width() * 0.25, area.height() * 0.75);
    // The stops at 0 and 10/700 share one colour, so the inner ten points are flat. Past 700
    // points the last stop, with alpha 0, carries on and leaves the linear gradient as it is.
    QRadialGradient glow(centre, 700);
    glow.setColorAt(10.0 / 700.0, rgb(0.20, 0.80, 0.75, 0.55));
    glow.setColorAt(0.0, rgb(0.20, 0.80, 0.75, 0.55));
    glow.setColorAt(1.0, rgb(0.20, 0.80, 0.75, 0.0));
    painter.fillRect(area, glow);
    return image;
}

} // namespace

QImage SnapshotScene::backdrop(const QSize& size) {
    // A run draws two sizes of scene; painting each once saves most of a
    // scene's time.
    static QHash<quint64, QImage> kept;
    // Width fills the upper 32 bits and height the lower, so 980 x 700 and 700 x 980 get different
    // keys.
    const quint64 key = (quint64(quint32(size.width())) << 32) | quint32(size.height());
    auto it = kept.constFind(key);
    if (it != kept.constEnd())
        return *it;
    // A fifth size empties the whole cache. Images already handed out stay valid, as QImage shares
    // its pixels by reference count.
    if (kept.size() >= 4)
        kept.clear();
    return *kept.insert(key, paintBackdrop(size));
}

SnapshotScene::SnapshotScene(AppModel& model, LauncherState& state, const QSize& size,
                             Configure configure, QWidget* parent)
    : QWidget(parent), state_(state), configure_(std::move(configure)) {
    setFixedSize(size);
    root_ = new LauncherRoot(model, state, this);
    QRect frame(QPoint(0, 0), size);
    // In a 1440 x 900 scene the compact frame starts at (230, 100).
    if (state.compact())
        frame = QRect(QPoint((size.width() - kCompactSize.width()) / 2,
                             (size.height() - kCompactSize.height()) / 2),
                      kCompactSize);
    root_->setGeometry(frame);
    // The pictures show no file results: the file search does not follow.
    disconnect(&root_->searchBar(), &SearchBar::fileQueryChanged, nullptr, nullptr);
    // What lies behind the launcher is the painted backdrop.
    const QImage behind = backdrop(size);
    // The grabber ignores the rectangle it is asked for and returns the part of the backdrop under
    // the launcher, so the blur lines up with the picture around it. It captures by value because
    // it is called after these locals may be gone.
    if (auto* blur = root_->findChild<VisualEffect*>())
        blur->setGrabber([behind, frame](const QRect&) { return behind.copy(frame); });
    root_->captureBackdrop(frame);
    root_->finishAnimations();
}

void SnapshotScene::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The launcher's children have measured themselves by now.
    if (const Configure configure = std::exchange(configure_, {})) {
        configure(state_);
        root_->finishAnimations();
    }
}

void SnapshotScene::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), backdrop(size()));
}

} // namespace velmora
