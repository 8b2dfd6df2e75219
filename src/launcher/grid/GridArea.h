#pragma once

#include <QRegion>
#include <QString>
#include <QWidget>

class QScrollArea;
class QStackedLayout;

namespace velmora {

class AppCatalog;
class AppModel;
class AskPanel;
class EmptyGrid;
class Grid;
class LauncherState;
class Navigation;
class PageGrid;
class PagedGrid;
class SearchResults;
class Settings;
class TileGrid;
class WindowsView;
class WorkspaceLibrary;

/// The launcher's main area. It shows, the first that applies: the Ask
/// panel for an Ask question, the search results, the open-windows list,
/// the grid as one vertical list, the empty-grid message, or the grid as
/// pages.
class GridArea : public QWidget {
    Q_OBJECT
public:
    enum class View { ask, results, windows, vertical, empty, paged };

    /// The precedence of what the area shows.
    static View viewFor(const QString& query, bool showWindows, bool vertical, bool noTiles);

    /// The area of `model`, which it hands to the grids and the search
    /// results it makes; the rest it reaches through the model's services.
    GridArea(AppModel& model, LauncherState& state, QWidget* parent = nullptr);

    View view() const { return view_; }
    /// The search results, the Ask panel and the windows view are made
    /// when first asked for (or by `prepareViews`): a start shows the
    /// paged grid without waiting for them.
    SearchResults& results() const;
    PagedGrid& paged() const { return *paged_; }
    PageGrid& vertical() const { return *vertical_; }
    /// The Ask panel, shown while the query is an Ask question.
    AskPanel& ask() const;

    WindowsView& windows() const;
    /// Makes the views not made yet, once the launcher is at rest: the
    /// first search then finds them ready.
    void prepareViews() const;
    /// Chooses the view for the state now and refreshes it.
    void refresh();
    /// Where the area paints anything now, in its own coordinates, as
    /// rectangles whose union that is: the paged grid's cells, all of it
    /// for the other views.
    QList<QRect> paintedRects() const;
    /// Where its content changes now without asking for a repaint (the
    /// paged grid's tiles in their open motion).
    QRegion changingRegion() const;
    /// The paged grid while it is shown: the moving column draws it
    /// straight into its frames.
    TileGrid* directGrid() const;

private:
    /// `view`, made by `make` and put in a scroll area of the stack when
    /// first asked for.
    template <typename Content, typename Make>
    Content& scrolled(Content*& view, QScrollArea*& scroll, Make make) const;

    AppModel& model_;
    Grid& grid_;
    AppCatalog& catalog_;
    /// The installed model's, which is `model_`.
    WorkspaceLibrary& workspaces_;
    Navigation& navigation_;
    Settings& settings_;
    LauncherState& state_;
    QStackedLayout* stack_;
    mutable QScrollArea* askScroll_ = nullptr;
    mutable AskPanel* ask_ = nullptr;
    mutable QScrollArea* resultsScroll_ = nullptr;
    mutable SearchResults* results_ = nullptr;
    mutable WindowsView* windowsView_ = nullptr;
    QScrollArea* verticalScroll_;
    PageGrid* vertical_;
    EmptyGrid* empty_;
    PagedGrid* paged_;
    View view_ = View::paged;
};

} // namespace velmora
