#include "launcher/grid/PagedGrid.h"

#include "app/AppCatalog.h"
#include "app/Grid.h"
#include "app/Settings.h"
#include "app/WorkspaceLibrary.h"
#include "launcher/IconCache.h"
#include "launcher/LauncherState.h"
#include "launcher/grid/GridMetrics.h"
#include "launcher/grid/TileGrid.h"

#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace velmora {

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
    // The icons of the pages in view and the next ones are decoded first
    // and kept longest.
    connect(&state_, &LauncherState::pageChanged, this, &PagedGrid::prefetchIcons);
    connect(&state_, &LauncherState::presentedChanged, this, [this] {
        if (state_.presented())
            prefetchIcons();
    });
    connect(&state_, &LauncherState::dragOffsetChanged, this, repaint);
    connect(&state_, &LauncherState::columnsChanged, this, repaint);
    connect(&state_, &LauncherState::rowsChanged, this, repaint);
    connect(&grid_, &Grid::boardChanged, this, repaint);
    connect(&catalog_, &AppCatalog::appsChanged, this, repaint);
    connect(&grid_, &Grid::focusFilterChanged, this, repaint);
    connect(&grid_, &Grid::showAllAppsChanged, this, repaint);
    connect(&workspaces_, &WorkspaceLibrary::activeWorkspaceChanged, this, repaint);
    // The rows follow the preferred rows, the icon size and the labels.
    Settings& settings = Settings::shared();
    connect(&settings, &Settings::changed, this,
            [this, &settings, last = settings.prefs()]() mutable {
                const Prefs& now = settings.prefs();
                const bool changed =
                    GridMetrics::preferredRows(now) != GridMetrics::preferredRows(last) ||
                    GridMetrics::iconSize(now) != GridMetrics::iconSize(last) ||
                    now.showLabels != last.showLabels;
                last = now;
                if (changed && measured_)
                    refit();
            });
}

double PagedGrid::pageX(int p) const {
    const double w = width();
    return p * w + state_.dragOffset() - w * state_.page();
}

QList<int> PagedGrid::pagesInView() const {
    const int count = state_.pageCount();
    int first = state_.page() - 1;
    int last = state_.page() + 1;
    // Where the strip stands, in pages: after quick turns it still slides
    // over pages that are no longer beside the current one.
    const double w = width();
    const double shown = w > 0 ? state_.page() - state_.dragOffset() / w : state_.page();
    if (std::isfinite(shown)) {
        const double at = std::clamp(shown, -1.0, double(count));
        first = std::min(first, int(std::floor(at)));
        last = std::max(last, int(std::ceil(at)));
    }
    QList<int> pages;
    for (int p = std::max(first, 0); p <= std::min(last, count - 1); ++p)
        pages.append(p);
    return pages;
}

QList<TileGrid::Cell> PagedGrid::cells() const {
    QList<Cell> out;
    const std::vector<Tile>& visible = grid_.visibleTiles();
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

QList<QRectF> PagedGrid::appRects(const QSet<QString>& bundleIDs) const {
    QList<QRectF> out;
    const int per = std::max(state_.columns() * state_.rows(), 1);
    const QList<int> pages = pagesInView();
    const double w = width();
    for (const QString& id : bundleIDs) {
        const std::optional<qsizetype> position = grid_.visiblePosition(id);
        if (!position)
            continue;
        const int page = int(*position / per);
        const double x = pageX(page);
        if (!pages.contains(page) || x >= w || x + w <= 0)
            continue; // not drawn now: painted with its picture when it comes into view
        out.append(GridMetrics::cellRect(int(*position % per), state_.columns(), iconSize(),
                                         labels(), w, kTop)
                       .translated(x, 0));
    }
    return out;
}

std::optional<int> PagedGrid::slotAt(const QPointF& point) const {
    const std::vector<Tile>& visible = grid_.visibleTiles();
    const int per = std::max(state_.columns() * state_.rows(), 1);
    const int page = state_.page();
    const qsizetype first = qsizetype(page) * per;
    if (first >= qsizetype(visible.size()))
        return std::nullopt;
    const qsizetype onPage = std::min<qsizetype>(per, qsizetype(visible.size()) - first);
    const int slot = GridMetrics::slotAt(point - QPointF(pageX(page), 0), state_.columns(),
                                         iconSize(), labels(), width(), kTop);
    // The board may hold tiles the grid does not show (a Focus filter):
    // the place is found by the tile shown there.
    const std::vector<Tile>& board = grid_.board().tiles;
    const auto indexOf = [&board](const Tile& tile) -> std::optional<int> {
        for (size_t i = 0; i < board.size(); ++i)
            if (board[i].id() == tile.id())
                return int(i);
        return std::nullopt;
    };
    if (slot < onPage)
        return indexOf(visible[size_t(first + slot)]);
    const auto last = indexOf(visible[size_t(first + onPage - 1)]);
    return last ? std::optional<int>(*last + 1) : std::nullopt;
}

void PagedGrid::prefetchIcons() {
    const std::vector<Tile>& visible = grid_.visibleTiles();
    const qsizetype per = std::max(state_.columns() * state_.rows(), 1);
    // The page in view and the two beside it: a turn slides in a page
    // whose pictures are held, and asks for the next one as it starts.
    const qsizetype first = std::max(state_.page() - 1, 0) * per;
    const qsizetype end = std::min(qsizetype(state_.page() + 2) * per, qsizetype(visible.size()));
    QStringList ids;
    // The current page first, then those beside it.
    const auto add = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            const Tile& tile = visible[size_t(i)];
            if (const QString* app = tile.asApp())
                ids.append(*app);
            else if (const Folder* folder = tile.asFolder())
                ids.append(folder->apps.mid(0, 9));
        }
    };
    const qsizetype current = std::min(qsizetype(state_.page()) * per, end);
    add(current, std::min(current + per, end));
    add(std::min(current + per, end), end);
    add(first, current);
    IconCache& cache = IconCache::shared();
    // Every showing opens on the first page: the cache warms that one and
    // the next as this grid lays them out.
    cache.setOpeningTiles(int(2 * per));
    cache.prefetch(ids);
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
    refit();
}

void PagedGrid::refit() {
    state_.fitRows(std::max(height() - reach_, 0));
}

void PagedGrid::setReach(int reach) {
    if (reach == reach_)
        return;
    reach_ = reach;
    if (measured_)
        refit();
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
        refit();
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
