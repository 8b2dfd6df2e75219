#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace velmora {

class AppModel;
class AskPanel;
class EmptyGrid;
class LauncherState;
class PageGrid;
class PagedGrid;
class SearchExtrasView;
class WindowsView;

/// The search results: the name hits, the purpose matches under their
/// title, the search extras and, when nothing at all matches, the no-match
/// block. Cells are numbered hits first, then purpose matches, as the
/// keyboard counts them.
class SearchResults : public QWidget {
    Q_OBJECT
public:
    SearchResults(AppModel& model, LauncherState& state, QWidget* parent = nullptr);

    /// Searches the query again and lays the results out.
    void refresh();
    PageGrid& hits() const { return *hits_; }
    PageGrid& more() const { return *more_; }
    QLabel& moreTitle() const { return *moreTitle_; }
    /// The no-match block (shown or not).
    QWidget& noMatch() const { return *noMatch_; }
    QLabel& noMatchTitle() const { return *noMatchTitle_; }
    /// The search extras (calculator row, emoji grid, files).
    SearchExtrasView& extras() const { return *extrasView_; }
    /// Tells whether file results answer the query now (by default the
    /// shared file search's results for it).
    void setFileResults(std::function<bool(const QString& query)> hasResults);

private:
    AppModel& model_;
    LauncherState& state_;
    PageGrid* hits_;
    QLabel* moreTitle_;
    PageGrid* more_;
    QWidget* extrasBox_;
    SearchExtrasView* extrasView_;
    QWidget* noMatch_;
    QLabel* noMatchTitle_;
    std::function<bool(const QString&)> hasFileResults_;
};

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
