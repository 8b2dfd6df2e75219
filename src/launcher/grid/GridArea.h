#pragma once

#include <QString>
#include <QWidget>

class QScrollArea;
class QStackedLayout;

namespace velmora {

class AppModel;
class AskPanel;
class EmptyGrid;
class LauncherState;
class PageGrid;
class PagedGrid;
class SearchResults;
class WindowsView;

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

    GridArea(AppModel& model, LauncherState& state, QWidget* parent = nullptr);

    View view() const { return view_; }
    SearchResults& results() const { return *results_; }
    PagedGrid& paged() const { return *paged_; }
    PageGrid& vertical() const { return *vertical_; }
    EmptyGrid& emptyGrid() const { return *empty_; }
    /// The Ask panel, shown while the query is an Ask question.
    AskPanel& ask() const { return *ask_; }

    WindowsView& windows() const { return *windowsView_; }
    /// Chooses the view for the state now and refreshes it.
    void refresh();

private:
    AppModel& model_;
    LauncherState& state_;
    QStackedLayout* stack_;
    QScrollArea* askScroll_;
    AskPanel* ask_;
    QScrollArea* resultsScroll_;
    SearchResults* results_;
    WindowsView* windowsView_;
    QScrollArea* verticalScroll_;
    PageGrid* vertical_;
    EmptyGrid* empty_;
    PagedGrid* paged_;
    View view_ = View::paged;
};

} // namespace velmora
