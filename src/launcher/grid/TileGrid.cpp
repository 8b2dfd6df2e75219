#include "launcher/grid/TileGrid.h"

#include "app/AppCatalog.h"
#include "app/Grid.h"
#include "app/Navigation.h"
#include "app/Settings.h"
#include "app/WorkspaceLibrary.h"
#include "launcher/IconCache.h"
#include "launcher/LauncherState.h"
#include "launcher/grid/ColumnEffect.h"
#include "launcher/grid/GridMetrics.h"
#include "launcher/grid/TileAccessible.h"
#include "launcher/grid/TilePainter.h"
#include "launcher/menus/TileMenu.h"
#include "platform/MotionPreference.h"
#include "platform/OverlayWindows.h"
#include "platform/Platform.h"
#include "ui/RepaintRegion.h"

#include <QAccessible>
#include <QApplication>
#include <QBitmap>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace velmora {

OpenMotion::Mode TileGrid::openMode() const {
    return OpenMotion::mode(Settings::shared().prefs().moraMotion, desktopReducesMotion());
}

namespace {
QList<TileGrid*>& grids() {
    // Never destroyed: a grid may outlive the statics (one held by a
    // shared object ends after them).
    static auto* all = new QList<TileGrid*>;
    return *all;
}
} // namespace

const QList<TileGrid*>& TileGrid::all() {
    return grids();
}

TileGrid::~TileGrid() {
    grids().removeOne(this);
}

TileGrid::TileGrid(AppModel& model, LauncherState& state, QWidget* parent)
    : QWidget(parent), catalog_(AppCatalog::of(model)), grid_(Grid::of(model)),
      workspaces_(WorkspaceLibrary::shared()), navigation_(Navigation::shared()), state_(state) {
    grids().append(this);
    TileGridAccessible::installFactory();
    connect(&motion_, &TileMotion::moved, this, &TileGrid::updateTile);
    setMouseTracking(true);
    setAcceptDrops(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    motionTimer_.setInterval(16);
    connect(&motionTimer_, &QTimer::timeout, this, [this] {
        const bool wasMoving = moving_;
        const double seconds = motionClock_.elapsed() / 1000.0;
        moving_ = !OpenMotion::finished(openMode(), seconds);
        if (!moving_)
            motionTimer_.stop();
        // Inside a moving column each of its steps moves the tiles on and
        // repaints them: a repaint of their own would double its frames.
        if (!wasMoving || insideMovingColumn())
            return;
        // The tiles still moving at the frame painted last, where they were
        // and where they are now; the last frame paints every tile at rest.
        // One union of all their rectangles.
        const double last = lastMotionFrame_;
        lastMotionFrame_ = seconds;
        const QList<Cell> laidOut = cells();
        QList<QRect> dirty;
        addMoving(dirty, laidOut, last, moving_ ? std::optional(seconds) : std::nullopt);
        if (!moving_)
            addResting(dirty, laidOut);
        update(RepaintRegion::united(dirty));
    });
    connect(&state_, &LauncherState::presentedChanged, this, &TileGrid::presentedChanged);
    const auto repaint = [this] {
        lookChanged();
        update();
    };
    connect(&state_, &LauncherState::highlightChanged, this, [this] {
        lookChanged();
        update();
        // Screen readers follow the keyboard's highlight.
        if (!QAccessible::isActive() || !isVisible())
            return;
        const QList<Cell> all = cells();
        for (int i = 0; i < all.size(); ++i) {
            if (!spoken(all.at(i)).highlighted)
                continue;
            QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(this);
            if (QAccessibleInterface* child = grid ? grid->child(i) : nullptr) {
                QAccessibleEvent event(child, QAccessible::Focus);
                QAccessible::updateAccessibility(&event);
            }
            break;
        }
    });
    connect(&state_, &LauncherState::selectedChanged, this, repaint);
    connect(&state_, &LauncherState::hintsModeChanged, this, repaint);
    connect(&state_, &LauncherState::hintBufferChanged, this, repaint);
    connect(&catalog_, &AppCatalog::badgesChanged, this, repaint);
    connect(&catalog_, &AppCatalog::runningChanged, this, repaint);
    connect(&Settings::shared(), &Settings::changed, this, repaint);
    // A tile's name comes from the installed apps or the board's renames,
    // a folder's look from the board.
    connect(&catalog_, &AppCatalog::appsChanged, this, &TileGrid::lookChanged);
    connect(&grid_, &Grid::boardChanged, this, &TileGrid::lookChanged);
    // Icons arrive a few at a time while the cache decodes: their cells are
    // repainted once a frame, found through the grid's index rather than by
    // laying out every cell for each picture.
    arrivedTimer_.setSingleShot(true);
    arrivedTimer_.setInterval(16);
    connect(&arrivedTimer_, &QTimer::timeout, this, &TileGrid::repaintArrivedIcons);
    connect(&IconCache::shared(), &IconCache::iconReady, this, [this](const QString& bundleID) {
        arrived_.insert(bundleID);
        if (!arrivedTimer_.isActive())
            arrivedTimer_.start();
    });
    connect(&IconCache::shared(), &IconCache::coverReady, this, [this] {
        TilePainter::shared().clear();
        lookChanged();
        update();
    });
}

double TileGrid::iconSize() const {
    return GridMetrics::iconSize(Settings::shared().prefs());
}
bool TileGrid::labels() const {
    return Settings::shared().prefs().showLabels;
}

std::optional<TileGrid::Cell> TileGrid::cellAt(const QPointF& point) const {
    for (const Cell& cell : cells())
        if (cell.rect.contains(point))
            return cell;
    return std::nullopt;
}

std::optional<TileGrid::Cell> TileGrid::cellFor(const QString& tileId) const {
    for (const Cell& cell : cells())
        if (cell.tile.id() == tileId)
            return cell;
    return std::nullopt;
}

TileGrid::Spoken TileGrid::spoken(const Cell& cell) const {
    Spoken out;
    const QString* app = cell.tile.asApp();
    out.title = TilePainter::accessibilityTitle(cell.tile, app ? catalog_.name(*app) : QString());
    if (app) {
        const auto badge = catalog_.badges().constFind(*app);
        if (Settings::shared().prefs().showBadges && badge != catalog_.badges().constEnd())
            out.description = TilePainter::badgeDescription(*badge);
        out.selected = state_.selected().contains(*app);
    }
    const std::optional<int>& highlight = state_.highlight();
    out.highlighted = cell.current && highlight && *highlight == cell.index;
    return out;
}

void TileGrid::press(const Tile& tile) {
    state_.activate(tile);
}

std::optional<DropZone> TileGrid::dropZone(const QString& tileId) const {
    return tileId == zoneTile_ ? zone_ : std::nullopt;
}

void TileGrid::updateTile(const QString& tileId) {
    lookChanged();
    for (const Cell& cell : cells()) {
        const Folder* folder = cell.tile.asFolder();
        if (cell.tile.id() == tileId ||
            (folder && folder->apps.contains(tileId.mid(4)) && tileId.startsWith(u"app:")))
            update(cell.rect.adjusted(-30, -30, 30, 30).toAlignedRect());
    }
}

QList<QRectF> TileGrid::appRects(const QSet<QString>& bundleIDs) const {
    QList<QRectF> out;
    for (const Cell& cell : cells()) {
        if (const QString* app = cell.tile.asApp()) {
            if (bundleIDs.contains(*app))
                out.append(cell.rect);
        } else if (const Folder* folder = cell.tile.asFolder()) {
            if (std::any_of(folder->apps.cbegin(), folder->apps.cend(),
                            [&](const QString& id) { return bundleIDs.contains(id); }))
                out.append(cell.rect);
        }
    }
    return out;
}

void TileGrid::repaintArrivedIcons() {
    const QSet<QString> arrived = std::exchange(arrived_, {});
    TilePainter& painter = TilePainter::shared();
    for (const QString& id : arrived)
        painter.forget(id);
    lookChanged();
    if (!isVisible())
        return;
    QRegion dirty;
    for (const QRectF& rect : appRects(arrived))
        dirty += rect.adjusted(-30, -30, 30, 30).toAlignedRect();
    if (!dirty.isEmpty())
        update(dirty);
}

bool TileGrid::insideMovingColumn() const {
    // This timer and the column's animation step at different moments: a
    // repaint of their own would double the frames the column repaints.
    for (const QWidget* widget = this; widget; widget = widget->parentWidget())
        if (const auto* effect = qobject_cast<const ColumnEffect*>(widget->graphicsEffect()))
            if (effect->moving())
                return true;
    return false;
}

QRectF TileGrid::tileBounds(const QRectF& cell, const OpenMotion::Values& v) {
    if (v.opacity <= 0)
        return {};
    // What a tile paints at rest: the icon's shadow (22 points around the
    // icon at the cell's top), the label just under the cell, and a hovered
    // or dropped-on icon grown by up to an eighth past them.
    const QRectF rest = cell.adjusted(-12, -34, 12, 26);
    if (v == OpenMotion::kPresented)
        return rest;
    return poseTransform(cell, v).mapRect(rest);
}

QRect TileGrid::paintedBounds(const QRectF& cell, const OpenMotion::Values& v) {
    const QRectF bounds = tileBounds(cell, v);
    // Two pixels for the filtered edges of a scaled or turned picture.
    return bounds.isEmpty() ? QRect() : bounds.toAlignedRect().adjusted(-2, -2, 2, 2);
}

QTransform TileGrid::poseTransform(const QRectF& cell, const OpenMotion::Values& v) {
    const QPointF centre = cell.center();
    QTransform t;
    t.translate(centre.x() + v.dx, centre.y() + v.dy);
    if (v.rotation != 0)
        t.rotate(v.rotation, Qt::XAxis);
    t.scale(v.scale, v.scale);
    t.translate(-centre.x(), -centre.y());
    return t;
}

OpenMotion::Values TileGrid::poseAt(const Cell& cell, double seconds) const {
    if (!moving_)
        return OpenMotion::kPresented;
    const OpenMotion::Cell motionCell{cell.index, state_.columns(), state_.rows(),
                                      state_.rippleOrigin()};
    return OpenMotion::at(openMode(), motionCell, opening_, seconds);
}

QList<QRect> TileGrid::paintedRects() const {
    if (!state_.presented() && !moving_)
        return {};
    const QList<Cell> laidOut = cells();
    QList<QRect> rects;
    rects.reserve(laidOut.size());
    const QRect whole = rect();
    for (const Cell& cell : laidOut) {
        const QRect painted = boundsOf(cell, poseAt(cell, lastMotionFrame_), moving_) & whole;
        if (!painted.isEmpty())
            rects.append(painted);
    }
    return rects;
}

void TileGrid::addResting(QList<QRect>& rects, const QList<Cell>& laidOut) const {
    if (!state_.presented())
        return;
    const QRect whole = rect();
    for (const Cell& cell : laidOut)
        rects.append(boundsOf(cell, OpenMotion::kPresented, true) & whole);
}

void TileGrid::advanceMotion() {
    if (moving_)
        lastMotionFrame_ = motionClock_.elapsed() / 1000.0;
}

void TileGrid::addMoving(QList<QRect>& rects, const QList<Cell>& laidOut, double from,
                         std::optional<double> to) const {
    const OpenMotion::Mode mode = openMode();
    for (const Cell& cell : laidOut) {
        const OpenMotion::Cell motionCell{cell.index, state_.columns(), state_.rows(),
                                          state_.rippleOrigin()};
        if (OpenMotion::settled(mode, motionCell, opening_, from))
            continue;
        rects.append(boundsOf(cell, OpenMotion::at(mode, motionCell, opening_, from), true));
        if (to)
            rects.append(boundsOf(cell, OpenMotion::at(mode, motionCell, opening_, *to), true));
    }
}

void TileGrid::presentedChanged() {
    opening_ = state_.presented();
    // What the tiles paint is gathered anew for each motion.
    appInks_.clear();
    folderInks_.clear();
    motionClock_.start();
    lastMotionFrame_ = 0;
    moving_ = true;
    motionTimer_.start();
    update();
}

void TileGrid::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    paintCells(painter, event->region());
}

TileLook TileGrid::lookOf(const Cell& cell) const {
    const Prefs& prefs = Settings::shared().prefs();
    TileLook look;
    look.size = iconSize();
    look.labels = prefs.showLabels;
    look.style = prefs.iconStyle;
    look.tile = cell.tile;
    const QString id = cell.tile.id();
    if (const QString* app = cell.tile.asApp()) {
        look.name = catalog_.name(*app);
        if (prefs.showBadges) {
            const auto badge = catalog_.badges().constFind(*app);
            if (badge != catalog_.badges().constEnd())
                look.badge = *badge;
            look.running = catalog_.running().contains(*app);
        }
        look.selected = state_.selected().contains(*app);
    } else {
        look.name = cell.tile.asFolder()->title;
    }
    const std::optional<int>& highlight = state_.highlight();
    look.highlighted = cell.current && highlight && *highlight == cell.index;
    look.pose = motion_.pose(id, hover_ == id, dropZone(id));
    if (state_.hintsMode() && cell.current) {
        const QString& buffer = state_.hintBuffer();
        look.hint = LauncherState::hint(cell.index);
        look.hintGrey = !buffer.isEmpty() && !look.hint->startsWith(buffer);
    }
    return look;
}

QRectF TileGrid::inkOf(const Cell& cell) const {
    const QString* app = cell.tile.asApp();
    Ink& ink = app ? appInks_[*app] : folderInks_[cell.tile.asFolder()->id];
    // While nothing said that looks changed and the cell holds the same
    // tile in the same place, its look is the one measured: gathering it
    // again for every tile at every frame (the name's look-up, the badge,
    // the pose) would find nothing new.
    if (ink.stamp == lookStamp_ && ink.index == cell.index && ink.current == cell.current &&
        ink.look.tile == cell.tile)
        return ink.part.translated(cell.rect.topLeft());
    // Measured again where the look changed, or its pictures may have.
    TileLook look = lookOf(cell);
    if (ink.stamp != lookStamp_ || ink.look != look) {
        const QRectF now = TilePainter::shared().bounds(look, cell.rect, devicePixelRatioF());
        ink.part |= now.translated(-cell.rect.topLeft());
        ink.look = std::move(look);
    }
    ink.stamp = lookStamp_;
    ink.index = cell.index;
    ink.current = cell.current;
    return ink.part.translated(cell.rect.topLeft());
}

QRect TileGrid::boundsOf(const Cell& cell, const OpenMotion::Values& v, bool ink) const {
    if (!ink)
        return paintedBounds(cell.rect, v);
    if (v.opacity <= 0)
        return {};
    const QRectF part = inkOf(cell);
    if (part.isEmpty())
        return {};
    // Two pixels for the filtered edges of a scaled or turned picture.
    return poseTransform(cell.rect, v).mapRect(part).toAlignedRect().adjusted(-2, -2, 2, 2);
}

void TileGrid::lookChanged() {
    ++lookStamp_;
}

void TileGrid::paintCells(QPainter& painter, const QRegion& dirty) {
    const bool presented = state_.presented();
    if (!presented && !moving_)
        return; // the hidden launcher's tiles are fully transparent
    const OpenMotion::Mode mode = openMode();
    // The motion as of its last frame: the frame's repaint covers the
    // tiles there.
    const double seconds = lastMotionFrame_;
    TilePainter& tiles = TilePainter::shared();
    for (const Cell& cell : cells()) {
        const OpenMotion::Cell motionCell{cell.index, state_.columns(), state_.rows(),
                                          state_.rippleOrigin()};
        const OpenMotion::Values v =
            moving_ ? OpenMotion::at(mode, motionCell, opening_, seconds) : OpenMotion::kPresented;
        if (v.opacity <= 0)
            continue;
        // Only the tiles whose pose reaches into the repainted part. While
        // they move, each covers what its look paints (and has painted
        // since the motion began); at rest, all its cell may hold.
        const QRect bounds = boundsOf(cell, v, moving_);
        if (bounds.isEmpty() || !dirty.intersects(bounds))
            continue;
        const TileLook look = lookOf(cell);

        // Each tile is clipped to what it paints. The repainted part of a
        // frame is many rectangles, and under a clip of those alone the
        // raster engine lists each rectangle's span on every line of the
        // grid before it draws a filtered picture: a megabyte of fresh
        // memory at every frame. Within one tile's bounds the clip is one
        // rectangle, or a few, and the pixels are the same.
        painter.save();
        painter.setClipRect(bounds, Qt::IntersectClip);
        if (v != OpenMotion::kPresented) {
            painter.setTransform(poseTransform(cell.rect, v), true);
            painter.setOpacity(painter.opacity() * v.opacity);
        }
        tiles.paint(painter, look, cell.rect);
        painter.restore();
    }
}

void TileGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const auto cell = cellAt(event->position());
    if (!cell) {
        event->ignore(); // the background takes it
        return;
    }
    pressed_ = cell->tile.id();
    pressPoint_ = event->position();
    pressControl_ = event->modifiers().testFlag(Qt::ControlModifier);
}

void TileGrid::mouseMoveEvent(QMouseEvent* event) {
    const auto cell = cellAt(event->position());
    const QString id = cell ? cell->tile.id() : QString();
    if (id != hover_)
        setHover(id);
    if (!pressed_.isEmpty() && event->buttons().testFlag(Qt::LeftButton) &&
        (event->position() - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
        const QString id = pressed_;
        pressed_.clear();
        for (const Cell& c : cells())
            if (c.tile.id() == id) {
                startDrag(c);
                break;
            }
    }
}

void TileGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || pressed_.isEmpty()) {
        event->ignore();
        return;
    }
    const auto cell = cellAt(event->position());
    const QString pressed = pressed_;
    pressed_.clear();
    if (cell && cell->tile.id() == pressed)
        tap(cell->tile, pressControl_ || event->modifiers().testFlag(Qt::ControlModifier));
}

void TileGrid::leaveEvent(QEvent*) {
    setHover({});
}

void TileGrid::setHover(const QString& tileId) {
    const QString old = hover_;
    hover_ = tileId;
    motion_.change(old, true, dropZone(old), false, dropZone(old));
    motion_.change(hover_, false, dropZone(hover_), true, dropZone(hover_));
    updateTile(old);
    updateTile(hover_);
}

void TileGrid::finishMotion() {
    motion_.finish();
}

void TileGrid::tap(const Tile& tile, bool control) {
    if (control && tile.asApp()) {
        QSet<QString> selected = state_.selected();
        if (!selected.remove(*tile.asApp()))
            selected.insert(*tile.asApp());
        state_.setSelected(selected);
        return;
    }
    if (!state_.selected().isEmpty()) {
        state_.setSelected({});
        return;
    }
    state_.activate(tile);
}

void TileGrid::startDrag(const Cell& cell) {
    auto* drag = new QDrag(this);
    drag->setMimeData(TileDrag::mimeData(cell.tile, inFolder_, catalog_.apps()));
    const double s = iconSize();
    QPixmap image = TilePainter::shared().dragImage(
        cell.tile, s, Settings::shared().prefs().iconStyle, devicePixelRatioF());
    // The drag image is a window of its own: without a compositor it shows
    // opaque in the icon's own shape, over the launcher's dark look.
    const std::shared_ptr<OverlayWindows> overlays = Platform::find<OverlayWindows>();
    if (overlays && !overlays->compositing()) {
        image = TilePainter::opaqueShape(image, QColor(40, 40, 44));
        // The toolkit's drag window does not take the picture's shape on
        // this desktop (it stays a square filled with the window colour):
        // once the drag runs, the window gets the shape of the picture.
        const QBitmap mask =
            QBitmap::fromPixmap(image.mask().scaled(image.deviceIndependentSize().toSize()));
        QTimer::singleShot(0, this, [shape = QRegion(mask)] {
            for (QWindow* window : QGuiApplication::allWindows())
                if (window->inherits("QShapedPixmapWindow") && window->isVisible())
                    window->setMask(shape);
        });
    }
    drag->setPixmap(image);
    drag->setHotSpot(QPoint(int(s / 2), int(s / 2)));
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

void TileGrid::contextMenuEvent(QContextMenuEvent* event) {
    const auto cell = cellAt(event->pos());
    if (!cell) {
        event->ignore();
        return;
    }
    TileMenu::show({grid_, catalog_, workspaces_, navigation_}, state_, cell->tile, inFolder_,
                   event->globalPos());
}

void TileGrid::setZone(const QString& tileId, std::optional<DropZone> zone) {
    if (tileId == zoneTile_ && zone == zone_)
        return;
    const QString old = zoneTile_;
    const std::optional<DropZone> oldZone = zone_;
    zoneTile_ = zone ? tileId : QString();
    zone_ = zone;
    if (old != zoneTile_)
        motion_.change(old, hover_ == old, oldZone, hover_ == old, std::nullopt);
    motion_.change(zoneTile_, hover_ == zoneTile_, old == zoneTile_ ? oldZone : std::nullopt,
                   hover_ == zoneTile_, zone_);
    updateTile(old);
    updateTile(zoneTile_);
}

bool TileGrid::tileDragAt(const QPointF&) {
    return true;
}

void TileGrid::dragEnterEvent(QDragEnterEvent* event) {
    const QMimeData* data = event->mimeData();
    if (TileDrag::carriesTile(data) || !TileDrag::files(data).isEmpty()) {
        // The grid takes the drag; each position then says whether a drop
        // is welcome there.
        dragMoveEvent(event);
        event->accept();
        return;
    }
    event->ignore();
}

void TileGrid::dragMoveEvent(QDragMoveEvent* event) {
    const QMimeData* data = event->mimeData();
    const QPointF point = event->position();
    const auto cell = cellAt(point);
    if (TileDrag::carriesTile(data)) {
        const bool allowed = tileDragAt(point);
        if (cell && allowed) {
            setZone(cell->tile.id(), TileDrag::zoneFor(point.x() - cell->rect.left(),
                                                       cell->rect.width(), inFolder_.has_value()));
        } else {
            setZone({}, std::nullopt);
        }
        event->setDropAction(Qt::MoveAction);
        if (allowed)
            event->accept();
        else
            event->ignore();
        return;
    }
    // Files: an app tile opens them; a folder tile refuses them.
    if (cell && cell->tile.asApp()) {
        setZone(cell->tile.id(), DropZone::center);
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    if (!cell || !cell->tile.asFolder())
        setZone({}, std::nullopt);
    event->ignore();
}

void TileGrid::dragLeaveEvent(QDragLeaveEvent*) {
    setZone({}, std::nullopt);
    tileDragLeft();
}

void TileGrid::dropEvent(QDropEvent* event) {
    const QPointF point = event->position();
    const auto cell = cellAt(point);
    const std::optional<DropZone> zone = cell ? dropZone(cell->tile.id()) : std::nullopt;
    setZone({}, std::nullopt);
    tileDragLeft();
    const QMimeData* data = event->mimeData();
    if (const auto payload = TileDrag::payload(data)) {
        if (!tileDragAt(point)) {
            event->ignore();
            return;
        }
        event->setDropAction(Qt::MoveAction);
        event->accept();
        dropTile(*payload, point, cell, zone);
        return;
    }
    const QList<QUrl> files = TileDrag::files(data);
    if (!cell || !cell->tile.asApp() || files.isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    TileDrag::openFiles(catalog_, navigation_, files, *cell->tile.asApp());
}

void TileGrid::dropTile(const TileDrag::Payload& payload, const QPointF& point,
                        const std::optional<Cell>& cell, std::optional<DropZone> zone) {
    if (cell)
        TileDrag::save(grid_, TileDrag::tileEdit(grid_.board(), catalog_.apps(), cell->tile,
                                                 inFolder_, zone, payload));
    else if (!inFolder_)
        TileDrag::save(grid_, TileDrag::backgroundEdit(grid_.board(), payload, slotAt(point)));
}

std::optional<int> TileGrid::slotAt(const QPointF&) const {
    return std::nullopt;
}

} // namespace velmora
