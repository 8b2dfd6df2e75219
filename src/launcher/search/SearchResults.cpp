/*
 * Lays the results of a search out as one column and fills it on each refresh. A refresh takes the
 * two hit lists for the state's query, gives them to the two grids, passes the query on to the
 * extras and then decides whether the no-match block shows. The name list is kept, because its
 * tiles are built in steps: resizing, scrolling and a moving highlight each ask for a larger
 * count, and the grid is filled again only when that count exceeds what is built.
 */
#include "launcher/search/SearchResults.h"

#include "app/Grid.h"
#include "app/Settings.h"
#include "core/search/Calculator.h"
#include "launcher/LauncherState.h"
#include "launcher/grid/GridMetrics.h"
#include "launcher/search/FileSearch.h"
#include "launcher/search/SearchExtrasView.h"
#include "launcher/search/SearchHits.h"
#include "ui/Symbols.h"

#include "core/base/Localized.h"
#include "launcher/grid/PageGrid.h"
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {

namespace {

QLabel* plainLabel(const QString& style, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(style);
    return label;
}

/// The title of a section of results, in small capitals.
QLabel* sectionTitle(QWidget* parent) {
    QLabel* label = plainLabel(QStringLiteral("color: rgba(255,255,255,0.5); font-size: 10px; "
                                              "font-weight: 600; letter-spacing: 1.2px;"),
                               parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

} // namespace

SearchResults::SearchResults(AppModel& model, LauncherState& state, QWidget* parent)
    : QWidget(parent), model_(model), state_(state) {
    // The hit under the keyboard's highlight is built before the grids
    // hear of it, so that they find its cell.
    connect(&state_, &LauncherState::highlightChanged, this, [this] {
        // The highlight counts from 0, so highlight 30 needs 31 tiles. One that lies among the
        // purpose matches exceeds the name hits, and buildHits cuts the count down to them.
        if (const std::optional<int>& highlight = state_.highlight(); highlight && isVisible())
            buildHits(std::max(hitsInReach(), *highlight + 1));
    });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 20);
    column->setSpacing(18);
    hitsTitle_ = sectionTitle(this);
    hitsTitle_->setText(localized("Apps").toUpper());
    hits_ = new PageGrid(model, state, this);
    moreTitle_ = sectionTitle(this);
    more_ = new PageGrid(model, state, this);
    extrasBox_ = new QWidget(this);
    auto* extras = new QVBoxLayout(extrasBox_);
    extras->setContentsMargins(0, 0, 0, 0);
    extrasView_ = new SearchExtrasView(extrasBox_);
    extras->addWidget(extrasView_);
    hasFileResults_ = [](const QString& query) {
        return !FileSearch::shared().resultsFor(query).isEmpty();
    };

    noMatch_ = new QWidget(this);
    auto* block = new QVBoxLayout(noMatch_);
    block->setContentsMargins(0, 60, 0, 0);
    block->setSpacing(8);
    auto* glass = plainLabel(QStringLiteral("color: rgba(255,255,255,0.6);"), noMatch_);
    glass->setFont(Symbols::font(34));
    glass->setText(Symbols::materialName(QStringLiteral("magnifyingglass")));
    noMatchTitle_ =
        plainLabel(QStringLiteral("color: rgba(255,255,255,0.6); font-size: 20px;"), noMatch_);
    auto* tip =
        plainLabel(QStringLiteral("color: rgba(255,255,255,0.6); font-size: 16px;"), noMatch_);
    tip->setText(
        localized("Try what the app does (\u201Cedit photos\u201D), maths (\u201C12*7\u201D) or "
                  "\u201C:\u201D for emoji"));
    block->addWidget(glass);
    block->addWidget(noMatchTitle_);
    block->addWidget(tip);

    // Every section, its title and the extras (the files among them) start
    // at the grid's first column: each is the grid's width, centred.
    column->addWidget(hitsTitle_, 0, Qt::AlignHCenter);
    column->addWidget(hits_);
    column->addWidget(moreTitle_, 0, Qt::AlignHCenter);
    column->addWidget(more_);
    column->addWidget(extrasBox_, 0, Qt::AlignHCenter);
    column->addWidget(noMatch_);
    column->addStretch(1);
}

// The new test is first asked at the next refresh. An empty function is allowed and counts as no
// file results.
void SearchResults::setFileResults(std::function<bool(const QString&)> hasResults) {
    hasFileResults_ = std::move(hasResults);
}

void SearchResults::refresh() {
    const QString& query = state_.query();
    const bool emoji = query.startsWith(QLatin1Char(':'));
    SearchHits found = SearchHits::of(Grid::of(model_), query);
    // The names outlive this call because later scrolling builds more tiles from them. Only they
    // are moved out, so the reference to the purposes below stays good.
    names_ = std::move(found.names);
    const QStringList& hits = names_;
    const QStringList& more = found.purposes;
    // With -1 even a count of 0 passes the check in buildHits, so a query without name hits still
    // replaces the previous query's tiles with an empty list.
    built_ = -1;
    buildHits(hitsInReach());
    std::vector<Tile> moreTiles;
    moreTiles.reserve(size_t(more.size()));
    for (const QString& id : more)
        moreTiles.push_back(Tile::app(id));
    // The numbering goes on after all name hits, built or not: with 5 of them the first purpose
    // match is cell 5.
    more_->setTiles(std::move(moreTiles), int(hits.size()), 0, true);
    hits_->setVisible(!hits.isEmpty());
    hitsTitle_->setVisible(!hits.isEmpty());
    more_->setVisible(!more.isEmpty());
    moreTitle_->setVisible(!more.isEmpty());
    if (!more.isEmpty())
        moreTitle_->setText(localized("APPS FOR \u201C%1\u201D").arg(query.toUpper()));
    alignSections();

    extrasView_->setQuery(query);
    const bool files = hasFileResults_ && hasFileResults_(query);
    // An emoji query never brings up the no-match block, whether or not an emoji fits it.
    const bool nothing = hits.isEmpty() && more.isEmpty() && !emoji &&
                         !Calculator::evaluate(query).has_value() && !files;
    noMatch_->setVisible(nothing);
    if (nothing)
        noMatchTitle_->setText(localized("Nothing matches \u201C%1\u201D").arg(query));
}

void SearchResults::alignSections() {
    // The grids lay their columns out from the inset (or centred in more
    // room): a box of the grid's width, centred, with the inset inside,
    // starts where the first column does.
    const int grid =
        std::min(int(GridMetrics::gridWidth(state_.columns(),
                                            GridMetrics::iconSize(Settings::shared().prefs()))),
                 width());
    const int inset = int(GridMetrics::kInset);
    for (QLabel* title : {hitsTitle_, moreTitle_}) {
        title->setFixedWidth(grid);
        title->setContentsMargins(inset, 0, inset, 0);
    }
    extrasBox_->setFixedWidth(grid);
}

int SearchResults::hitsInReach() const {
    // Inside a scroll area this widget moves up as the view scrolls down,
    // within the area's viewport; the panel is as high as the screen.
    const QWidget* viewport = parentWidget();
    const int screen = this->screen() ? this->screen()->geometry().height() : 0;
    // A scrolled view has a negative y: at -500 the first 500 points are out of sight above.
    const int top = viewport ? -y() : 0;
    const int shown = std::max(viewport ? viewport->height() : height(), screen);
    // The sum is measured from this widget's top, so the grid's own offset comes off. Scrolled by
    // 500, with a viewport of 900, a screen of 1080 and the grid at 40, it is 500 + 1080 + 1080 -
    // 40 = 2620.
    return hits_->cellsAbove(top + shown + screen - hits_->y());
}

void SearchResults::buildHits(int count) {
    count = std::min(count, int(names_.size()));
    // Tiles are only ever added between refreshes, so scrolling back up costs nothing. Before the
    // first refresh both numbers are 0 and early resize or move events stop here.
    if (count <= built_)
        return;
    std::vector<Tile> tiles;
    tiles.reserve(size_t(count));
    for (qsizetype i = 0; i < count; ++i)
        tiles.push_back(Tile::app(names_.at(i)));
    // The grid gets the whole list from the first hit, not just the new tiles, along with the full
    // number of hits: going from 40 to 60 of 200 passes 60 tiles and 200.
    hits_->setTiles(std::move(tiles), 0, 0, true, int(names_.size()));
    built_ = count;
}

void SearchResults::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The width decides the sections' width and the height how many hits are in reach, so both are
    // worked out again.
    alignSections();
    buildHits(hitsInReach());
}

void SearchResults::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // Scrolling reaches this widget as a move inside the viewport, which makes this the place
    // where further hits get built.
    buildHits(hitsInReach());
}

} // namespace velmora
