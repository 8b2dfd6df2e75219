#include "launcher/grid/GridArea.h"

#include "app/AppModel.h"
#include "core/ask/AskQuery.h"
#include "core/search/Calculator.h"
#include "launcher/LauncherState.h"
#include "launcher/grid/EmptyGrid.h"
#include "launcher/grid/GridMetrics.h"
#include "launcher/grid/TileGrid.h"
#include "launcher/search/FileSearch.h"
#include "launcher/search/SearchExtrasView.h"
#include "launcher/search/WindowsView.h"
#include "smart/AskPanel.h"
#include "ui/Symbols.h"

#include "core/base/Localized.h"
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace velmora {

namespace {

QString localized(const char* text) {
    return Localized::text(QString::fromUtf8(text));
}

QScrollArea* scroller(QWidget* content, QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setWidget(content);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    area->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    return area;
}

QLabel* plainLabel(const QString& style, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(style);
    return label;
}

/// Spaces and tabs alone do not search.
bool isBlank(const QString& query) {
    static const QRegularExpression blank(QStringLiteral("^[\\p{Zs}\\t]*$"));
    return blank.match(query).hasMatch();
}

} // namespace

// ----- SearchResults ------------------------------------------------------------

SearchResults::SearchResults(AppModel& model, LauncherState& state, QWidget* parent)
    : QWidget(parent), model_(model), state_(state) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 20);
    column->setSpacing(18);
    hits_ = new PageGrid(model, state, this);
    moreTitle_ = plainLabel(QStringLiteral("color: rgba(255,255,255,0.5); font-size: 10px; "
                                           "font-weight: 600; letter-spacing: 1.2px;"),
                            this);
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

    column->addWidget(hits_);
    column->addWidget(moreTitle_);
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
    more_->setVisible(!more.isEmpty());
    moreTitle_->setVisible(!more.isEmpty());
    if (!more.isEmpty())
        moreTitle_->setText(localized("APPS FOR \u201C%1\u201D").arg(query.toUpper()));
    extrasBox_->setMaximumWidth(
        int(GridMetrics::gridWidth(state_.columns(), GridMetrics::iconSize(model_.prefs()))));

    extrasView_->setQuery(query);
    const bool files = hasFileResults_ && hasFileResults_(query);
    const bool nothing = hits.isEmpty() && more.isEmpty() && !emoji &&
                         !Calculator::evaluate(query).has_value() && !files;
    noMatch_->setVisible(nothing);
    if (nothing)
        noMatchTitle_->setText(localized("Nothing matches \u201C%1\u201D").arg(query));
}

// ----- GridArea -------------------------------------------------------------------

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
    : QWidget(parent), model_(model), state_(state) {
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);

    ask_ = new AskPanel(model, state);
    askScroll_ = scroller(ask_, this);
    results_ = new SearchResults(model, state);
    resultsScroll_ = scroller(results_, this);
    windowsView_ = new WindowsView(this);
    auto* verticalBox = new QWidget;
    auto* verticalLayout = new QVBoxLayout(verticalBox);
    verticalLayout->setContentsMargins(0, 10, 0, 10);
    vertical_ = new PageGrid(model, state, verticalBox);
    verticalLayout->addWidget(vertical_);
    verticalLayout->addStretch(1);
    verticalScroll_ = scroller(verticalBox, this);
    empty_ = new EmptyGrid(model, this);
    paged_ = new PagedGrid(model, state, this);
    for (QWidget* w : {static_cast<QWidget*>(askScroll_), static_cast<QWidget*>(resultsScroll_),
                       static_cast<QWidget*>(windowsView_), static_cast<QWidget*>(verticalScroll_),
                       static_cast<QWidget*>(empty_), static_cast<QWidget*>(paged_)})
        stack_->addWidget(w);
    stack_->setCurrentWidget(paged_);

    const auto again = [this] { refresh(); };
    connect(&state_, &LauncherState::queryChanged, this, again);
    connect(&state_, &LauncherState::showWindowsChanged, this, [this] {
        if (state_.showWindows())
            windowsView_->refresh();
        refresh();
    });
    // File results come after the app results; the no-match block follows them.
    connect(&FileSearch::shared(), &FileSearch::resultsChanged, this, [this] {
        if (view_ == View::results)
            results_->refresh();
    });
    connect(&state_, &LauncherState::columnsChanged, this, again);
    for (auto signal : {&AppModel::boardChanged, &AppModel::appsChanged, &AppModel::prefsChanged,
                        &AppModel::focusFilterChanged, &AppModel::showAllAppsChanged,
                        &AppModel::activeWorkspaceChanged})
        connect(&model_, signal, this, again);
    refresh();
}

void GridArea::refresh() {
    const bool vertical = model_.prefs().scroll == Prefs::Scroll::vertical;
    const QString& query = state_.query();
    // Only the paged form needs to know whether any tile is visible; a
    // keystroke of a search does not ask.
    const bool noTiles =
        !vertical && !state_.showWindows() && isBlank(query) && model_.visibleTiles().empty();
    view_ = viewFor(query, state_.showWindows(), vertical, noTiles);
    switch (view_) {
    case View::ask:
        ask_->setQuestion(*AskQuery::parse(query));
        stack_->setCurrentWidget(askScroll_);
        break;
    case View::results:
        results_->refresh();
        stack_->setCurrentWidget(resultsScroll_);
        break;
    case View::windows:
        stack_->setCurrentWidget(windowsView_);
        break;
    case View::vertical:
        vertical_->setTiles(model_.visibleTiles(), 0, 0, false);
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

} // namespace velmora
