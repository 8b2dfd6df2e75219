/*
 * Decides which of several views fills the launcher's main area and keeps it current. Signals from
 * the state, board, catalog, workspaces and settings lead to refresh(), which gathers the
 * conditions, lets viewFor() rank them, feeds the chosen view and brings it to the front of the
 * stack. The vertical list, the empty message and the paged grid are built in the constructor; the
 * other views are built on first use by const getters that fill mutable pointers. paintedRects(),
 * changingRegion() and directGrid() tell a caller what the current view paints or moves.
 */
#include "launcher/grid/GridArea.h"

#include "app/AppCatalog.h"
#include "app/Grid.h"
#include "app/Navigation.h"
#include "app/Settings.h"
#include "app/WorkspaceLibrary.h"
#include "core/ask/AskQuery.h"
#include "launcher/LauncherState.h"
#include "launcher/ask/AskPanel.h"
#include "launcher/grid/EmptyGrid.h"
#include "launcher/grid/GridMetrics.h"
#include "launcher/search/FileSearch.h"
#include "launcher/search/WindowsView.h"

#include "launcher/grid/PageGrid.h"
#include "launcher/grid/PagedGrid.h"
#include "launcher/search/SearchResults.h"
#include "ui/RepaintRegion.h"
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace velmora {

namespace {

QScrollArea* scroller(QWidget* content, QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setWidget(content);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    area->viewport()->setAutoFillBackground(false);
    // Has to come after setWidget(), which turns the content's background filling on; otherwise
    // the content would cover what lies behind the area.
    content->setAutoFillBackground(false);
    return area;
}

/// Spaces and tabs alone do not search.
bool isBlank(const QString& query) {
    // An empty query matches too, so clearing the search leads back to the windows list or a grid.
    static const QRegularExpression blank(QStringLiteral("^[\\p{Zs}\\t]*$"));
    return blank.match(query).hasMatch();
}

} // namespace

// A query outranks the windows list: "mail" with showWindows set gives results, while two spaces
// with it set give windows. Vertical is tested before noTiles, so the empty message replaces the
// paged form only.
GridArea::View GridArea::viewFor(const QString& query, bool showWindows, bool vertical,
                                 bool noTiles) {
    if (AskQuery::parse(query))
        return View::ask;
    if (!isBlank(query))
        return View::results;
    if (showWindows)
        return View::windows;
    if (vertical)
        return View::vertical;
    if (noTiles)
        return View::empty;
    return View::paged;
}

GridArea::GridArea(AppModel& model, LauncherState& state, QWidget* parent)
    : QWidget(parent), model_(model), grid_(Grid::of(model)), catalog_(AppCatalog::of(model)),
      workspaces_(WorkspaceLibrary::shared()), navigation_(Navigation::shared()),
      settings_(Settings::shared()), state_(state) {
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);

    auto* verticalBox = new QWidget;
    auto* verticalLayout = new QVBoxLayout(verticalBox);
    verticalLayout->setContentsMargins(0, 10, 0, 10);
    vertical_ = new PageGrid(model, state, verticalBox);
    verticalLayout->addWidget(vertical_);
    verticalLayout->addStretch(1);
    verticalScroll_ = scroller(verticalBox, this);
    empty_ = new EmptyGrid(grid_, workspaces_, navigation_, this);
    paged_ = new PagedGrid(model, state, this);
    for (QWidget* w : {static_cast<QWidget*>(verticalScroll_), static_cast<QWidget*>(empty_),
                       static_cast<QWidget*>(paged_)})
        stack_->addWidget(w);
    stack_->setCurrentWidget(paged_);

    const auto again = [this] { refresh(); };
    connect(&state_, &LauncherState::queryChanged, this, again);
    // The list of windows is read again when it is switched on; refresh() itself only sets the
    // width of that view, so other signals leave its content alone.
    connect(&state_, &LauncherState::showWindowsChanged, this, [this] {
        if (state_.showWindows())
            windows().refresh();
        refresh();
    });
    // File results come after the app results; the no-match block follows them.
    connect(&FileSearch::shared(), &FileSearch::resultsChanged, this, [this] {
        if (view_ == View::results)
            results().refresh();
    });
    connect(&state_, &LauncherState::columnsChanged, this, again);
    connect(&grid_, &Grid::boardChanged, this, again);
    connect(&catalog_, &AppCatalog::appsChanged, this, again);
    for (auto signal : {&Grid::focusFilterChanged, &Grid::showAllAppsChanged})
        connect(&grid_, signal, this, again);
    connect(&workspaces_, &WorkspaceLibrary::activeWorkspaceChanged, this, again);
    connect(&settings_, &Settings::changed, this, again);
    refresh();
}

// Sets `view` and `scroll` together, so a scroll pointer may be used once its getter has run. The
// content goes into the scroll area, which owns it from then on, and the stack holds the scroll
// area. The const_cast is needed because the getters are const but the new widget needs this area
// as its parent.
template <typename Content, typename Make>
Content& GridArea::scrolled(Content*& view, QScrollArea*& scroll, Make make) const {
    if (!view) {
        view = make();
        scroll = scroller(view, const_cast<GridArea*>(this));
        stack_->addWidget(scroll);
    }
    return *view;
}

SearchResults& GridArea::results() const {
    return scrolled(results_, resultsScroll_, [this] { return new SearchResults(model_, state_); });
}

AskPanel& GridArea::ask() const {
    return scrolled(ask_, askScroll_,
                    [this] { return new AskPanel(catalog_, workspaces_, settings_, state_); });
}

WindowsView& GridArea::windows() const {
    if (!windowsView_) {
        windowsView_ = new WindowsView(catalog_, navigation_, const_cast<GridArea*>(this));
        // Goes into the stack directly, without a scroll area from here, so refresh() makes the
        // view itself current.
        stack_->addWidget(windowsView_);
    }
    return *windowsView_;
}

void GridArea::prepareViews() const {
    results();
    ask();
    windows();
}

void GridArea::refresh() {
    const bool vertical = settings_.prefs().scroll == Prefs::Scroll::vertical;
    const QString& query = state_.query();
    // Only the paged form needs to know whether any tile is visible; a
    // keystroke of a search does not ask. Before the first scan names any
    // app, the grid waits for its tiles rather than offering to sort an
    // empty board.
    const bool noTiles = !vertical && !state_.showWindows() && isBlank(query) &&
                         catalog_.knowsApps() && grid_.visibleTiles().empty();
    view_ = viewFor(query, state_.showWindows(), vertical, noTiles);
    switch (view_) {
    case View::ask:
        // viewFor() picks this view only when parse() finds a question, so the result can be
        // dereferenced. ask() must run before askScroll_ is read, as it creates both; the results
        // case below relies on the same order.
        ask().setQuestion(*AskQuery::parse(query));
        stack_->setCurrentWidget(askScroll_);
        break;
    case View::results:
        results().refresh();
        stack_->setCurrentWidget(resultsScroll_);
        break;
    case View::windows: {
        // The cards take the width of the grid's columns, inset excluded.
        const double s = GridMetrics::iconSize(settings_.prefs());
        // gridWidth() includes the inset on both sides, hence twice kInset is taken off.
        windows().setContentWidth(
            int(GridMetrics::gridWidth(state_.columns(), s) - 2 * GridMetrics::kInset));
        stack_->setCurrentWidget(&windows());
        break;
    }
    case View::vertical:
        vertical_->setTiles(grid_.visibleTiles(), 0, 0, false);
        stack_->setCurrentWidget(verticalScroll_);
        break;
    case View::empty:
        empty_->refresh();
        stack_->setCurrentWidget(empty_);
        break;
    case View::paged:
        stack_->setCurrentWidget(paged_);
        paged_->update();
        break;
    }
}

QRegion GridArea::changingRegion() const {
    // The paged grid reports rectangles in its own coordinates, so they are shifted by its
    // position in this area. With no open motion running the region is empty.
    if (view_ == View::paged)
        return paged_->openMotionRunning()
                   ? RepaintRegion::united(paged_->paintedRects()).translated(paged_->pos())
                   : QRegion();
    // The other views' grids (a list, the search results) move too.
    for (const TileGrid* grid : TileGrid::all())
        if (isAncestorOf(grid) && grid->isVisibleTo(this) && grid->openMotionRunning())
            return rect();
    return {};
}

TileGrid* GridArea::directGrid() const {
    // Null while another view is current or the paged grid is hidden, so callers have to check.
    return view_ == View::paged && paged_->isVisibleTo(this) ? paged_ : nullptr;
}

QList<QRect> GridArea::paintedRects() const {
    if (view_ != View::paged)
        return {rect()};
    QList<QRect> rects = paged_->paintedRects();
    const QPoint offset = paged_->pos();
    for (QRect& rect : rects)
        rect.translate(offset);
    return rects;
}

} // namespace velmora
