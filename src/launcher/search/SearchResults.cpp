#include "launcher/search/SearchResults.h"

#include "app/AppModel.h"
#include "core/search/Calculator.h"
#include "launcher/LauncherState.h"
#include "launcher/grid/GridMetrics.h"
#include "launcher/search/FileSearch.h"
#include "launcher/search/SearchExtrasView.h"
#include "ui/Symbols.h"

#include "core/base/Localized.h"
#include "launcher/grid/PageGrid.h"
#include <QLabel>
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

void SearchResults::setFileResults(std::function<bool(const QString&)> hasResults) {
    hasFileResults_ = std::move(hasResults);
}

void SearchResults::refresh() {
    const QString& query = state_.query();
    const bool emoji = query.startsWith(QLatin1Char(':'));
    QStringList hits, more;
    if (!emoji) {
        hits = model_.search(query);
        const QSet<QString> except(hits.begin(), hits.end());
        more = model_.purposeSearch(query, except);
    }
    std::vector<Tile> hitTiles, moreTiles;
    hitTiles.reserve(size_t(hits.size()));
    for (const QString& id : hits)
        hitTiles.push_back(Tile::app(id));
    for (const QString& id : more)
        moreTiles.push_back(Tile::app(id));
    hits_->setTiles(std::move(hitTiles), 0, 0, true);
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
    const int grid = std::min(
        int(GridMetrics::gridWidth(state_.columns(), GridMetrics::iconSize(model_.prefs()))),
        width());
    const int inset = int(GridMetrics::kInset);
    for (QLabel* title : {hitsTitle_, moreTitle_}) {
        title->setFixedWidth(grid);
        title->setContentsMargins(inset, 0, inset, 0);
    }
    extrasBox_->setFixedWidth(grid);
}

void SearchResults::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    alignSections();
}

} // namespace velmora
