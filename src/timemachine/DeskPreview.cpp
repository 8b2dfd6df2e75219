/*
 * Draws a small picture of a desk: the present screens as dark panels and the snapshot's windows
 * over them, each with its app's icon. Screen frames come from the screen service, are flipped by
 * screenRects() and kept in screens_ beside names_, while setSnapshot() supplies the windows. Each
 * paint hands all of these to layout(), which asks screensOf() for every window's screen and then
 * maps the rectangles into the widget.
 */
#include "timemachine/DeskPreview.h"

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
    std::optional<QRectF> out;
    for (const QRectF& r : rects)
        out = out ? QRectF(QPointF(std::min(out->left(), r.left()), std::min(out->top(), r.top())),
                           QPointF(std::max(out->right(), r.right()),
                                   std::max(out->bottom(), r.bottom())))
                  : r;
    return out;
}

void strokeInside(QPainter& p, const QRectF& r, double radius, const QColor& fill,
                  const QColor& edge) {
    // The fill is blended without antialiasing, many times faster over the
    // large overlapping areas of a busy desk; the antialiased 1-point edge
    // drawn over its rim smooths its outline.
    const double inner = std::max(radius - 0.5, 0.0);
    // The pen is centred on its path, so half a point in on each side keeps the 1-point edge
    // inside r. The corner radius shrinks by the same half, from 6 to 5.5 for a screen.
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
    if (service_)
        observer_ = service_->observeScreens([this] { readScreens(); });
    // The first read does not wait for a change report; without a screen service it leaves both
    // lists empty.
    readScreens();
    connect(&IconCache::shared(), &IconCache::iconReady, this, [this](const QString& id) {
        for (const Workspace::WindowSlot& slot : snapshot_.windows)
            if (slot.bundleID == id) {
                // One repaint is enough even when several windows belong to the same app, and an
                // icon for an app not in the snapshot causes none.
                update();
                return;
            }
    });
}

DeskPreview::~DeskPreview() {
    // The registered callback captures this object, so it must not outlive it.
    if (service_)
        service_->removeScreensObserver(observer_);
}

void DeskPreview::readScreens() {
    const QList<Screens::Screen> screens =
        service_ ? service_->screens() : QList<Screens::Screen>();
    screens_ = screenRects(screens);
    // names_ is rebuilt in the order of screens_, because screensOf() pairs the two by index.
    names_.clear();
    for (const Screens::Screen& screen : screens)
        names_.append(screen.name);
    update();
}

void DeskPreview::setSnapshot(const DeskSnapshot& snapshot) {
    snapshot_ = snapshot;
    update();
}

QList<QRectF> DeskPreview::screenRects(const QList<Screens::Screen>& screens) {
    const double h0 = screens.isEmpty() ? 0 : screens.first().frame.height();
    QList<QRectF> out;
    for (const Screens::Screen& screen : screens) {
        const QRectF f = screen.frame.normalized();
        // Turns frames measured upwards from the first screen's bottom edge into ones measured
        // downwards from its top. With a first screen 900 high, a screen 600 high at y 900 gets
        // the top 900 - 1500 = -600, directly above it.
        out.append(QRectF(f.left(), h0 - f.bottom(), f.width(), f.height()));
    }
    return out;
}

// Gives one index into the screens per window, in window order, or -1 for no screen. A stored
// screen name narrows the choice to the screens bearing it, and the largest overlap decides
// between the candidates.
QList<int> DeskPreview::screensOf(const DeskSnapshot& snapshot, const QList<QRectF>& screens,
                                  const QStringList& names) {
    QList<int> out;
    for (const Workspace::WindowSlot& slot : snapshot.windows) {
        const QRectF r =
            QRectF(slot.frame.x, slot.frame.y, slot.frame.width, slot.frame.height).normalized();
        QList<int> candidates;
        if (slot.screenName)
            for (qsizetype i = 0; i < screens.size() && i < names.size(); ++i)
                if (names[i] == *slot.screenName)
                    candidates.append(int(i));
        const bool named = !candidates.isEmpty();
        if (!named)
            for (qsizetype i = 0; i < screens.size(); ++i)
                candidates.append(int(i));
        // A window whose named screen is present stays with it even without any overlap; otherwise
        // a window that overlaps no screen keeps -1.
        int best = named ? candidates.first() : -1;
        double most = 0;
        for (const int i : std::as_const(candidates)) {
            const QRectF common = screens[i].normalized().intersected(r);
            const double area = common.width() * common.height();
            // The strict comparison leaves a tie with the earlier screen, and the finite test
            // passes over areas spoilt by infinite or NaN frames.
            if (std::isfinite(area) && area > most) {
                most = area;
                best = i;
            }
        }
        out.append(best);
    }
    return out;
}

// Windows without a screen widen the overall box together with the screens. The others are
// squeezed into the drawing of their own screen, so one hanging far over an edge does not shrink
// the whole picture.
DeskPreview::Layout DeskPreview::layout(const DeskSnapshot& snapshot, const QList<QRectF>& screens,
                                        const QSizeF& size, const QStringList& names) {
    Layout out;
    const QList<int> on = screensOf(snapshot, screens, names);
    QList<QRectF> all;
    QList<std::pair<QString, QRectF>> windows;
    // Each screen's area together with the windows that lay on it.
    QList<std::optional<QRectF>> areas(screens.size());
    for (qsizetype i = 0; i < snapshot.windows.size(); ++i) {
        const Workspace::WindowSlot& slot = snapshot.windows[i];
        // A frame stored with a negative side is read as the same rectangle
        // drawn the other way round.
        const QRectF r =
            QRectF(slot.frame.x, slot.frame.y, slot.frame.width, slot.frame.height).normalized();
        windows.append({slot.bundleID, r});
        if (on[i] < 0)
            all.append(r);
        else
            areas[on[i]] = bounds({areas[on[i]].value_or(screens[on[i]].normalized()), r});
    }
    for (const QRectF& screen : screens)
        all.append(screen.normalized());
    const std::optional<QRectF> box = bounds(all);
    // Without room on either side (nothing at all, or only frames without
    // width or height) the drawing is not scaled: dividing would give an
    // infinite scale.
    const bool flat = !box || !(box->width() > 0) || !(box->height() > 0) ||
                      !std::isfinite(box->width()) || !std::isfinite(box->height());
    // The tighter side sets the scale and 0.96 leaves a margin: a box of 2000 x 1000 in a widget
    // of 500 x 300 gives min(0.25, 0.3) * 0.96 = 0.24. It is drawn 480 x 240, centred at offsets
    // 10 and 30.
    out.scale =
        flat ? 1.0 : std::min(size.width() / box->width(), size.height() / box->height()) * 0.96;
    const QRectF b = box.value_or(QRectF());
    const double ox = (size.width() - out.scale * b.width()) / 2;
    const double oy = (size.height() - out.scale * b.height()) / 2;
    const auto map = [&](const QRectF& r) {
        return QRectF(ox + out.scale * (r.left() - b.left()), oy + out.scale * (r.top() - b.top()),
                      out.scale * r.width(), out.scale * r.height());
    };
    // All screens are mapped before the windows, since the loop below reads the drawn screens by
    // index.
    for (const QRectF& screen : screens)
        out.screens.append(map(screen.normalized()));
    for (qsizetype i = 0; i < windows.size(); ++i) {
        const auto& [id, r] = windows[i];
        const int screen = on[i];
        const std::optional<QRectF> area = screen < 0 ? std::nullopt : areas[screen];
        if (!area || !(area->width() > 0) || !(area->height() > 0) ||
            !std::isfinite(area->width()) || !std::isfinite(area->height())) {
            // Windows on no screen use the overall mapping, as do those whose screen area has no
            // usable width or height to divide by.
            out.windows.append({id, map(r)});
            continue;
        }
        // The screen's area, its windows included, onto the screen as drawn.
        const QRectF drawn = out.screens[screen];
        // Each axis is scaled on its own, so proportions can change. A screen 1000 wide with a
        // window from 750 to 1250 has an area 1250 wide; drawn 500 wide, sx is 0.4 and the window
        // runs from 300 to 500, ending at the screen's edge.
        const double sx = drawn.width() / area->width();
        const double sy = drawn.height() / area->height();
        out.windows.append({id, QRectF(drawn.left() + sx * (r.left() - area->left()),
                                       drawn.top() + sy * (r.top() - area->top()), sx * r.width(),
                                       sy * r.height())});
    }
    return out;
}

double DeskPreview::iconSide(const QRectF& mapped) {
    // Half the window's width, up to 28 points: a width of 40 gives 20, a width of 100 gives 28.
    return std::min(mapped.width() / 2, 28.0);
}

void DeskPreview::paintEvent(QPaintEvent*) {
    // The layout is computed afresh on each paint, so a resized widget needs no stored geometry
    // brought up to date.
    const Layout drawn = layout(snapshot_, screens_, QSizeF(size()), names_);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const QRectF& screen : drawn.screens)
        strokeInside(p, screen, 6, QColor(0, 0, 0, 191), QColor(255, 255, 255, 38));
    QColor fill = Brand::accent();
    fill.setAlphaF(0.28f);
    QColor edge = Brand::accent();
    edge.setAlphaF(0.9f);
    for (const auto& [id, r] : drawn.windows) {
        // Written as a negated comparison so that a NaN side is skipped along with zero and
        // negative ones.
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
