#include "launcher/grid/TileGrid.h"

#include "app/AppModel.h"
#include "launcher/IconCache.h"
#include "launcher/LauncherController.h"
#include "launcher/LauncherState.h"
#include "launcher/grid/GridMetrics.h"
#include "launcher/grid/TileAccessible.h"
#include "launcher/grid/TileMenus.h"
#include "launcher/grid/TilePainter.h"
#include "platform/MotionPreference.h"
#include "platform/Platform.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <cmath>

namespace velmora {

OpenMotion::Mode TileGrid::openMode() const {
    return OpenMotion::mode(model_.prefs().moraMotion, desktopReducesMotion());
}

TileGrid::TileGrid(AppModel& model, LauncherState& state, QWidget* parent)
    : QWidget(parent), model_(model), state_(state) {
    TileGridAccessible::installFactory();
    connect(&motion_, &TileMotion::moved, this, &TileGrid::updateTile);
    setMouseTracking(true);
    setAcceptDrops(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    motionTimer_.setInterval(16);
    connect(&motionTimer_, &QTimer::timeout, this, [this] {
        const bool wasMoving = moving_;
        moving_ = !OpenMotion::finished(openMode(), motionClock_.elapsed() / 1000.0);
        if (!moving_)
            motionTimer_.stop();
        if (wasMoving)
            update();
    });
    connect(&state_, &LauncherState::presentedChanged, this, &TileGrid::presentedChanged);
    const auto repaint = [this] { update(); };
    connect(&state_, &LauncherState::highlightChanged, this, [this] {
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
    connect(&model_, &AppModel::badgesChanged, this, repaint);
    connect(&model_, &AppModel::runningChanged, this, repaint);
    connect(&model_, &AppModel::prefsChanged, this, repaint);
    connect(&IconCache::shared(), &IconCache::iconReady, this, [this](const QString& bundleID) {
        TilePainter::shared().forget(bundleID);
        updateTile(QStringLiteral("app:") + bundleID);
    });
    connect(&IconCache::shared(), &IconCache::coverReady, this, [this] {
        TilePainter::shared().clear();
        update();
    });
}

double TileGrid::iconSize() const {
    return GridMetrics::iconSize(model_.prefs());
}
bool TileGrid::labels() const {
    return model_.prefs().showLabels;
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
    out.title = TilePainter::accessibilityTitle(cell.tile, app ? model_.name(*app) : QString());
    if (app) {
        const auto badge = model_.badges().constFind(*app);
        if (model_.prefs().showBadges && badge != model_.badges().constEnd())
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
    for (const Cell& cell : cells()) {
        const Folder* folder = cell.tile.asFolder();
        if (cell.tile.id() == tileId ||
            (folder && folder->apps.contains(tileId.mid(4)) && tileId.startsWith(u"app:")))
            update(cell.rect.adjusted(-30, -30, 30, 30).toAlignedRect());
    }
}

void TileGrid::presentedChanged() {
    opening_ = state_.presented();
    motionClock_.start();
    moving_ = true;
    motionTimer_.start();
    update();
}

void TileGrid::paintEvent(QPaintEvent* event) {
    const bool presented = state_.presented();
    if (!presented && !moving_)
        return; // the hidden launcher's tiles are fully transparent
    QPainter painter(this);
    const Prefs& prefs = model_.prefs();
    const double s = iconSize();
    const OpenMotion::Mode mode = openMode();
    const double seconds = motionClock_.isValid() ? motionClock_.elapsed() / 1000.0 : 1e9;
    const QRect dirty = event->rect();
    TilePainter& tiles = TilePainter::shared();
    const std::optional<int>& highlight = state_.highlight();
    const QString& buffer = state_.hintBuffer();

    TileLook look;
    look.size = s;
    look.labels = prefs.showLabels;
    look.style = prefs.iconStyle;
    for (const Cell& cell : cells()) {
        if (!cell.rect.adjusted(-40, -40, 40, 40).intersects(dirty))
            continue;
        look.tile = cell.tile;
        const QString id = cell.tile.id();
        look.badge.reset();
        look.running = false;
        look.selected = false;
        if (const QString* app = cell.tile.asApp()) {
            look.name = model_.name(*app);
            if (prefs.showBadges) {
                const auto badge = model_.badges().constFind(*app);
                if (badge != model_.badges().constEnd())
                    look.badge = *badge;
                look.running = model_.running().contains(*app);
            }
            look.selected = state_.selected().contains(*app);
        } else {
            look.name = cell.tile.asFolder()->title;
        }
        look.highlighted = cell.current && highlight && *highlight == cell.index;
        look.pose = motion_.pose(id, hover_ == id, dropZone(id));
        look.hint.reset();
        look.hintGrey = false;
        if (state_.hintsMode() && cell.current) {
            look.hint = LauncherState::hint(cell.index);
            look.hintGrey = !buffer.isEmpty() && !look.hint->startsWith(buffer);
        }

        const OpenMotion::Cell motionCell{cell.index, state_.columns(), state_.rows(),
                                          state_.rippleOrigin()};
        const OpenMotion::Values v =
            moving_ ? OpenMotion::at(mode, motionCell, opening_, seconds) : OpenMotion::kPresented;
        if (v.opacity <= 0)
            continue;
        if (v == OpenMotion::kPresented) {
            tiles.paint(painter, look, cell.rect);
            continue;
        }
        painter.save();
        const QPointF centre = cell.rect.center();
        QTransform t;
        t.translate(centre.x() + v.dx, centre.y() + v.dy);
        if (v.rotation != 0)
            t.rotate(v.rotation, Qt::XAxis);
        t.scale(v.scale, v.scale);
        t.translate(-centre.x(), -centre.y());
        painter.setTransform(t, true);
        painter.setOpacity(v.opacity);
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
    drag->setMimeData(TileDrag::mimeData(cell.tile, inFolder_, model_.apps()));
    const double s = iconSize();
    drag->setPixmap(TilePainter::shared().dragImage(cell.tile, s, model_.prefs().iconStyle,
                                                    devicePixelRatioF()));
    drag->setHotSpot(QPoint(int(s / 2), int(s / 2)));
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

void TileGrid::contextMenuEvent(QContextMenuEvent* event) {
    const auto cell = cellAt(event->pos());
    if (!cell) {
        event->ignore();
        return;
    }
    TileMenus::showTileMenu(model_, state_, cell->tile, inFolder_, event->globalPos());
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
        dropTile(*payload, cell, zone);
        return;
    }
    const QList<QUrl> files = TileDrag::files(data);
    if (!cell || !cell->tile.asApp() || files.isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    TileMenus::openFiles(model_, files, *cell->tile.asApp());
}

void TileGrid::dropTile(const TileDrag::Payload& payload, const std::optional<Cell>& cell,
                        std::optional<DropZone> zone) {
    if (cell)
        TileDrag::save(model_, TileDrag::tileEdit(model_.board(), model_.apps(), cell->tile,
                                                  inFolder_, zone, payload));
    else if (!inFolder_)
        TileDrag::save(model_, TileDrag::backgroundEdit(model_.board(), payload));
}

// ----- PageGrid ---------------------------------------------------------------

PageGrid::PageGrid(AppModel& model, LauncherState& state, QWidget* parent)
    : TileGrid(model, state, parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void PageGrid::setTiles(std::vector<Tile> tiles, int indexOffset, int pageIndex,
                        bool offsetIndices) {
    tiles_ = std::move(tiles);
    indexOffset_ = indexOffset;
    pageIndex_ = pageIndex;
    offsetIndices_ = offsetIndices;
    updateGeometry();
    update();
}

void PageGrid::setColumns(std::optional<int> columns) {
    columns_ = columns;
    updateGeometry();
    update();
}

int PageGrid::columns() const {
    return columns_.value_or(state_.columns());
}

QList<TileGrid::Cell> PageGrid::cells() const {
    QList<Cell> out;
    const double s = iconSize();
    const bool current = state_.searching() || pageIndex_ == state_.page();
    const int columns = this->columns();
    out.reserve(qsizetype(tiles_.size()));
    for (int i = 0; i < int(tiles_.size()); ++i)
        out.append(Cell{tiles_[size_t(i)], offsetIndices_ ? i + indexOffset_ : i,
                        GridMetrics::cellRect(i, columns, s, labels(), width(), kTop), current});
    return out;
}

QSize PageGrid::sizeHint() const {
    const double s = iconSize();
    return {int(GridMetrics::gridWidth(columns(), s)), heightForWidth(0)};
}

int PageGrid::heightForWidth(int) const {
    return int(std::ceil(
        GridMetrics::gridHeight(int(tiles_.size()), columns(), iconSize(), labels()) + 2 * kTop));
}

// ----- PagedGrid --------------------------------------------------------------

PagedGrid::PagedGrid(AppModel& model, LauncherState& state, QWidget* parent)
    : TileGrid(model, state, parent) {
    edgeTimer_.setSingleShot(true);
    edgeTimer_.setInterval(kEdgeDelayMs);
    connect(&edgeTimer_, &QTimer::timeout, this, [this] {
        if (edge_ != 0)
            state_.go(state_.page() + edge_);
    });
    const auto repaint = [this] { update(); };
    connect(&state_, &LauncherState::pageChanged, this, repaint);
    connect(&state_, &LauncherState::dragOffsetChanged, this, repaint);
    connect(&state_, &LauncherState::columnsChanged, this, repaint);
    connect(&state_, &LauncherState::rowsChanged, this, repaint);
    connect(&model_, &AppModel::boardChanged, this, repaint);
    connect(&model_, &AppModel::appsChanged, this, repaint);
    connect(&model_, &AppModel::focusFilterChanged, this, repaint);
    connect(&model_, &AppModel::showAllAppsChanged, this, repaint);
    connect(&model_, &AppModel::activeWorkspaceChanged, this, repaint);
    // The rows follow the preferred rows, the icon size and the labels.
    connect(&model_, &AppModel::prefsChanged, this, [this, last = model_.prefs()]() mutable {
        const Prefs& now = model_.prefs();
        const bool refit = GridMetrics::preferredRows(now) != GridMetrics::preferredRows(last) ||
                           GridMetrics::iconSize(now) != GridMetrics::iconSize(last) ||
                           now.showLabels != last.showLabels;
        last = now;
        if (refit && measured_)
            state_.fitRows(height());
    });
}

double PagedGrid::pageX(int p) const {
    const double w = width();
    return p * w + state_.dragOffset() - w * state_.page();
}

QList<int> PagedGrid::pagesInView() const {
    QList<int> pages;
    const int count = state_.pageCount();
    for (int p = std::max(state_.page() - 1, 0); p <= std::min(state_.page() + 1, count - 1); ++p)
        pages.append(p);
    return pages;
}

QList<TileGrid::Cell> PagedGrid::cells() const {
    QList<Cell> out;
    const std::vector<Tile> visible = model_.visibleTiles();
    const int per = std::max(state_.columns() * state_.rows(), 1);
    const double s = iconSize();
    const double w = width();
    for (int p : pagesInView()) {
        const double x = pageX(p);
        if (x >= w || x + w <= 0)
            continue; // laid out but out of view: not drawn
        const std::vector<Tile> slice = GridMetrics::pageSlice(visible, p, per);
        for (int i = 0; i < int(slice.size()); ++i)
            out.append(Cell{
                slice[size_t(i)], i,
                GridMetrics::cellRect(i, state_.columns(), s, labels(), w, kTop).translated(x, 0),
                p == state_.page()});
    }
    return out;
}

void PagedGrid::showEvent(QShowEvent* event) {
    TileGrid::showEvent(event);
    measure();
}

void PagedGrid::measure() {
    if (measured_ || width() <= 0 || height() <= 0)
        return;
    measured_ = true;
    state_.setPageWidth(width());
    state_.fitRows(height());
}

void PagedGrid::resizeEvent(QResizeEvent* event) {
    TileGrid::resizeEvent(event);
    if (!measured_) {
        if (isVisible())
            measure();
        return;
    }
    if (event->size().width() != event->oldSize().width())
        state_.setPageWidth(width());
    if (event->size().height() != event->oldSize().height())
        state_.fitRows(height());
}

int PagedGrid::edgeAt(const QPointF& point) const {
    if (point.x() < kEdgeWidth)
        return -1;
    if (point.x() >= width() - kEdgeWidth)
        return +1;
    return 0;
}

void PagedGrid::setEdge(int direction) {
    if (direction == edge_)
        return;
    // Every change of the strip under the drag cancels the pending turn;
    // entering a strip schedules a new one.
    edgeTimer_.stop();
    edge_ = direction;
    if (edge_ != 0)
        edgeTimer_.start();
}

bool PagedGrid::tileDragAt(const QPointF& point) {
    const int edge = edgeAt(point);
    setEdge(edge);
    return edge == 0;
}

void PagedGrid::tileDragLeft() {
    setEdge(0);
}

} // namespace velmora
