/*
 * Draws a scaled-down picture of the connected screens and, over them, the window frames of one
 * desk snapshot with their app icons. Two inputs feed the picture: the screen rectangles, read
 * again whenever the screen service reports a change, and the snapshot handed in by the owner.
 * Either one only stores its data and asks for a repaint. Each paint then works out the whole
 * layout afresh from both and the current widget size, so resizing needs no extra step and no
 * cached geometry can go stale.
 */
#include "smart/DeskPreview.h"

#include "core/base/Localized.h"
#include "launcher/IconCache.h"
#include "platform/Platform.h"
#include "ui/Brand.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <optional>

namespace velmora {

namespace {

/// The smallest rectangle holding all of `rects`; none for none.
std::optional<QRectF> bounds(const QList<QRectF>& rects) {
    // Works on the edges rather than with `QRectF::united`, which leaves out a rectangle whose
    // width and height are both zero; here such a frame still stretches the box to its position.
    std::optional<QRectF> out;
    for (const QRectF& r : rects)
        out = out ? QRectF(QPointF(std::min(out->left(), r.left()), std::min(out->top(), r.top())),
                           QPointF(std::max(out->right(), r.right()),
                                   std::max(out->bottom(), r.bottom())))
                  : r;
    return out;
}

// Insets the outline by half a point, so that the 1-point pen centred on it stays wholly within
// `r`. The corner radius shrinks by the same half. Antialiasing is on again when this returns.
void strokeInside(QPainter& p, const QRectF& r, double radius, const QColor& fill,
                  const QColor& edge) {
    // The fill is blended without antialiasing, many times faster over the
    // large overlapping areas of a busy desk; the antialiased 1-point edge
    // drawn over its rim smooths its outline.
    const double inner = std::max(radius - 0.5, 0.0);
    const QRectF rim = r.adjusted(0.5, 0.5, -0.5, -0.5);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(rim, inner, inner);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(edge, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(rim, inner, inner);
}

} // namespace

DeskPreview::DeskPreview(QWidget* parent) : QWidget(parent) {
    setMinimumHeight(220);
    setMaximumHeight(300);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAccessibleName(Localized::text(QStringLiteral("Window layout preview")));
    service_ = Platform::find<Screens>();
    // The callback captures `this`, so the destructor has to remove the observer.
    if (service_)
        observer_ = service_->observeScreens([this] { readScreens(); });
    readScreens();
    connect(&IconCache::shared(), &IconCache::iconReady, this, [this](const QString& id) {
        // An icon that arrives later repaints the preview only if a window of the snapshot belongs
        // to that app.
        for (const Workspace::WindowSlot& slot : snapshot_.windows)
            if (slot.bundleID == id) {
                update();
                return;
            }
    });
}

DeskPreview::~DeskPreview() {
    if (service_)
        service_->removeScreensObserver(observer_);
}

void DeskPreview::readScreens() {
    screens_ = service_ ? screenRects(service_->screens()) : QList<QRectF>();
    update();
}

void DeskPreview::setSnapshot(const DeskSnapshot& snapshot) {
    snapshot_ = snapshot;
    update();
}

// Flips the y axis around the height of the first screen. With a first screen 900 high at y 0, its
// top becomes 900 - 900 = 0; a screen 600 high standing on it, from 900 to 1500, gets the top 900
// - 1500 = -600.
QList<QRectF> DeskPreview::screenRects(const QList<Screens::Screen>& screens) {
    const double h0 = screens.isEmpty() ? 0 : screens.first().frame.height();
    QList<QRectF> out;
    for (const Screens::Screen& screen : screens) {
        const QRectF f = screen.frame.normalized();
        out.append(QRectF(f.left(), h0 - f.bottom(), f.width(), f.height()));
    }
    return out;
}

DeskPreview::Layout DeskPreview::layout(const DeskSnapshot& snapshot, const QList<QRectF>& screens,
                                        const QSizeF& size) {
    Layout out;
    QList<QRectF> all;
    QList<std::pair<QString, QRectF>> windows;
    for (const Workspace::WindowSlot& slot : snapshot.windows) {
        // A frame stored with a negative side is read as the same rectangle
        // drawn the other way round.
        const QRectF r =
            QRectF(slot.frame.x, slot.frame.y, slot.frame.width, slot.frame.height).normalized();
        windows.append({slot.bundleID, r});
        all.append(r);
    }
    for (const QRectF& screen : screens)
        all.append(screen.normalized());
    const std::optional<QRectF> box = bounds(all);
    // Without room on either side (nothing at all, or only frames without
    // width or height) the drawing is not scaled: dividing would give an
    // infinite scale.
    const bool flat = !box || !(box->width() > 0) || !(box->height() > 0) ||
                      !std::isfinite(box->width()) || !std::isfinite(box->height());
    // The tighter side decides. A single 1440 x 900 screen in 520 x 220 gives 0.361 and 0.244, so
    // the scale is 0.244 * 0.96, about 0.235; the drawing is then about 338 x 211, with margins of
    // 91 and 4.4.
    out.scale =
        flat ? 1.0 : std::min(size.width() / box->width(), size.height() / box->height()) * 0.96;
    const QRectF b = box.value_or(QRectF());
    const double ox = (size.width() - out.scale * b.width()) / 2;
    const double oy = (size.height() - out.scale * b.height()) / 2;
    // Subtracting the box's corner first matters because screens left of or above the first one
    // have negative coordinates.
    const auto map = [&](const QRectF& r) {
        return QRectF(ox + out.scale * (r.left() - b.left()), oy + out.scale * (r.top() - b.top()),
                      out.scale * r.width(), out.scale * r.height());
    };
    for (const QRectF& screen : screens)
        out.screens.append(map(screen.normalized()));
    for (const auto& [id, r] : windows)
        out.windows.append({id, map(r)});
    return out;
}

// A window mapped 40 wide gets an icon of 20; from 56 upwards it stays at 28.
double DeskPreview::iconSide(const QRectF& mapped) {
    return std::min(mapped.width() / 2, 28.0);
}

void DeskPreview::paintEvent(QPaintEvent*) {
    const Layout drawn = layout(snapshot_, screens_, QSizeF(size()));
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const QRectF& screen : drawn.screens)
        strokeInside(p, screen, 6, QColor(0, 0, 0, 191), QColor(255, 255, 255, 38));
    QColor fill = Brand::accent();
    fill.setAlphaF(0.28f);
    QColor edge = Brand::accent();
    edge.setAlphaF(0.9f);
    // Windows are painted in snapshot order, so later ones lie over earlier ones; the translucent
    // fill keeps those beneath visible.
    for (const auto& [id, r] : drawn.windows) {
        if (!(r.width() > 0) || !(r.height() > 0))
            continue;
        strokeInside(p, r, 4, fill, edge);
        const double side = iconSide(r);
        if (side > 0)
            p.drawPixmap(QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side),
                         IconCache::shared().icon(id), QRectF());
    }
}

} // namespace velmora
