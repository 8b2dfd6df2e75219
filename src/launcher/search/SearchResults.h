#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;

namespace velmora {

class AppModel;
class LauncherState;
class PageGrid;
class SearchExtrasView;

/// The search results: the name hits and the purpose matches, each under
/// its title, the search extras and, when nothing at all matches, the
/// no-match block. The titles and the extras start where the grid's first
/// column does. Cells are numbered hits first, then purpose matches, as the
/// keyboard counts them. Of a long list of hits only the tiles in view and
/// a screen below are built; the grid makes room for all of them and builds
/// more as the view scrolls or the highlight moves down.
class SearchResults : public QWidget {
    Q_OBJECT
public:
    SearchResults(AppModel& model, LauncherState& state, QWidget* parent = nullptr);

    /// Searches the query again and lays the results out.
    void refresh();
    PageGrid& hits() const { return *hits_; }
    PageGrid& more() const { return *more_; }
    QLabel& hitsTitle() const { return *hitsTitle_; }
    QLabel& moreTitle() const { return *moreTitle_; }
    /// The no-match block (shown or not).
    QWidget& noMatch() const { return *noMatch_; }
    QLabel& noMatchTitle() const { return *noMatchTitle_; }
    /// The search extras (calculator row, emoji grid, files).
    SearchExtrasView& extras() const { return *extrasView_; }
    /// Tells whether file results answer the query now (by default the
    /// shared file search's results for it).
    void setFileResults(std::function<bool(const QString& query)> hasResults);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void alignSections();
    /// The hits shown now and down to a screen below them, counted from
    /// the first.
    int hitsInReach() const;
    /// Builds the tiles of the first `count` hits, unless they are built.
    void buildHits(int count);

    AppModel& model_;
    LauncherState& state_;
    QLabel* hitsTitle_;
    PageGrid* hits_;
    QLabel* moreTitle_;
    PageGrid* more_;
    QWidget* extrasBox_;
    SearchExtrasView* extrasView_;
    QWidget* noMatch_;
    QLabel* noMatchTitle_;
    std::function<bool(const QString&)> hasFileResults_;
    /// The apps whose name matches the query, best first, and how many of
    /// their tiles are built.
    QStringList names_;
    int built_ = 0;
};

} // namespace velmora
