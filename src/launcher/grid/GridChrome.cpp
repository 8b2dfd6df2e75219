/*
 * Holds the small widgets around the grid: page dots, workspace chips, a habit suggestion and the
 * open-folder panel. The dots read the launcher state whenever they measure, paint or take a
 * click, and the chips are rebuilt from the model on its signals, so neither keeps a copy that
 * could go stale. The folder panel remembers just the folder's id and reads title and apps again
 * when the board changes. The habit bar keeps the habit it was last given, for its save button.
 */
#include "launcher/grid/GridChrome.h"

#include "app/AppModel.h"
#include "core/base/Localized.h"
#include "launcher/LauncherState.h"
#include "launcher/grid/GridMetrics.h"
#include "launcher/grid/TileGrid.h"
#include "smart/HabitCenter.h"
#include "ui/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace velmora {

namespace {
QString localized(const char* text) {
    return Localized::text(QString::fromUtf8(text));
}
constexpr double kDot = 7;
constexpr double kDotGap = 9;

QPushButton* chip(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    // A click leaves the keyboard focus where it was, for instance in a search field.
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background: rgba(255,255,255,0.1); border: none; "
        "border-radius: 13px; padding: 5px 12px; }"
        "QPushButton:hover { background: rgba(255,255,255,0.16); }"));
    return button;
}
} // namespace

// ----- PageDots -------------------------------------------------------------------

PageDots::PageDots(LauncherState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setCursor(Qt::PointingHandCursor);
    const auto again = [this] {
        // The number of dots may have changed, so the layout has to ask sizeHint() again; update()
        // alone would repaint at the old size.
        updateGeometry();
        update();
    };
    connect(&state_, &LauncherState::pageChanged, this, again);
    connect(&state_, &LauncherState::columnsChanged, this, again);
    connect(&state_, &LauncherState::rowsChanged, this, again);
}

QSize PageDots::sizeHint() const {
    const int n = state_.pageCount();
    // Three pages take 3 * 7 + 2 * 9 = 39, plus 8 to spare, so 47 wide.
    return {int(std::ceil(n * kDot + (n - 1) * kDotGap)) + 8, 16};
}

QRectF PageDots::dotRect(int page) const {
    const int n = state_.pageCount();
    const double total = n * kDot + (n - 1) * kDotGap;
    // Centres the row in the actual width, which a layout may have made larger than the hint. At
    // 47 wide with three pages the first dot starts at 4 and the next at 20.
    const double left = (width() - total) / 2;
    return {left + page * (kDot + kDotGap), (height() - kDot) / 2, kDot, kDot};
}

void PageDots::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < state_.pageCount(); ++i) {
        p.setBrush(i == state_.page() ? QColor(255, 255, 255, 230) : QColor(255, 255, 255, 77));
        p.drawEllipse(dotRect(i));
    }
}

void PageDots::mousePressEvent(QMouseEvent* event) {
    // Each dot is hit in a square 15 wide, 4 more on every side than it is drawn. Dots are 16
    // apart, so these squares do not overlap and the order of the test does not matter.
    for (int i = 0; i < state_.pageCount(); ++i)
        if (dotRect(i).adjusted(-4, -4, 4, 4).contains(event->position())) {
            state_.go(i);
            return;
        }
    // A press between the dots is passed on to the parent widget.
    event->ignore();
}

// ----- WorkspaceBar -------------------------------------------------------------

WorkspaceBar::WorkspaceBar(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    chips_ = new QHBoxLayout(this);
    chips_->setContentsMargins(0, 0, 0, 0);
    chips_->setSpacing(8);
    for (auto signal : {&AppModel::workspacesChanged, &AppModel::activeWorkspaceChanged,
                        &AppModel::focusFilterChanged, &AppModel::showAllAppsChanged})
        connect(&model_, signal, this, &WorkspaceBar::refresh);
    refresh();
}

void WorkspaceBar::refresh() {
    // takeAt() hands over the layout item, and the item does not own its widget, so both are
    // deleted. Without deleting the widget the old chip would stay on the bar as its child.
    while (QLayoutItem* item = chips_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const Workspace& workspace : model_.shownWorkspaces()) {
        auto* button = chip(workspace.name, this);
        // The workspace is captured by value, because the loop's reference is gone by the time the
        // chip is clicked.
        connect(button, &QPushButton::clicked, this,
                [this, workspace] { model_.open(workspace, std::nullopt); });
        chips_->addWidget(button);
    }
    if (const auto name = model_.activeWorkspaceName()) {
        auto* close = chip(localized("Close %1").arg(*name), this);
        close->setObjectName(QStringLiteral("closeWorkspace"));
        connect(close, &QPushButton::clicked, this, [this] { model_.closeWorkspace(false, {}); });
        chips_->addWidget(close);
    }
}

// ----- HabitSuggestionBar ---------------------------------------------------------

HabitSuggestionBar::HabitSuggestionBar(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 6, 8, 6);
    row->setSpacing(10);
    text_ = new QLabel(this);
    // Names put into the text are shown as they are, even if they look like markup.
    text_->setTextFormat(Qt::PlainText);
    text_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.8);"));
    auto* save = chip(localized("Save as workspace"), this);
    // habit_ is read at the click, so the button saves the habit set last, not one from
    // construction.
    connect(save, &QPushButton::clicked, this,
            [this] { HabitCenter::shared().save(habit_, false); });
    row->addWidget(text_);
    row->addWidget(save);
}

void HabitSuggestionBar::setHabit(const HabitDetector::Habit& habit) {
    habit_ = habit;
    HabitCenter& center = HabitCenter::shared();
    // Both values go into one arg() call, so a "%2" inside an app's name is not taken for the
    // second placeholder.
    text_->setText(localized("You often open %1 around %2")
                       .arg(center.appsLine(habit), center.timeText(habit)));
}

QString HabitSuggestionBar::text() const {
    return text_->text();
}

void HabitSuggestionBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 20));
    p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
}

// ----- FolderOverlay ----------------------------------------------------------------

FolderOverlay::FolderOverlay(AppModel& model, LauncherState& state, QWidget* parent)
    : QWidget(parent), model_(model), state_(state) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(18);
    title_ = new QLabel(this);
    title_->setTextFormat(Qt::PlainText);
    title_->setAlignment(Qt::AlignCenter);
    title_->setStyleSheet(QStringLiteral("color: white; font-size: 22px; font-weight: 600;"));
    grid_ = new PageGrid(model, state, this);
    column->addWidget(title_);
    column->addWidget(grid_);
    column->addStretch(1);
    // Apps may have been added, removed or hidden, which changes the tiles and the panel's size,
    // so the whole setup is run again for the same folder.
    connect(&model_, &AppModel::boardChanged, this, [this] {
        if (folder_)
            setFolder(*folder_, parentWidget() ? parentWidget()->size() : size());
    });
}

void FolderOverlay::setFolder(const QUuid& id, const QSize& maxSize) {
    folder_ = id;
    grid_->setInFolder(id);
    const auto folder = model_.board().folder(id);
    if (!folder)
        return;
    title_->setText(folder->title);
    // Apps the model does not know, or that the board hides, get no tile and do not count towards
    // the size.
    std::vector<Tile> tiles;
    for (const QString& app : folder->apps)
        if (model_.apps().contains(app) && !model_.board().hidden.contains(app))
            tiles.push_back(Tile::app(app));
    // Taken before the tiles are moved into the grid, which leaves the vector without a dependable
    // size.
    const int count = int(tiles.size());
    grid_->setTiles(std::move(tiles), 0, state_.page(), true);
    const double s = GridMetrics::iconSize(model_.prefs());
    // The panel is no wider than its apps need: with 7 launcher columns, 2 apps give 2 columns and
    // 10 give 7. An empty folder still gets one.
    const int columns = std::clamp(count, 1, std::max(state_.columns(), 1));
    grid_->setColumns(columns);
    // The 48 is the layout's left and right margins. Of the 110 added to the height below, 44 are
    // the vertical margins and 18 the spacing, which leaves 48 for the title. The panel stays
    // within 90% of the width and 85% of the height.
    const double w = std::min(GridMetrics::gridWidth(columns, s) + 48, maxSize.width() * 0.9);
    const double h = std::min(
        GridMetrics::gridHeight(std::max(count, 1), columns, s, model_.prefs().showLabels) + 110,
        maxSize.height() * 0.85);
    // Centred in maxSize: 600 wide in 1000 starts at 200.
    setGeometry(QRectF((maxSize.width() - w) / 2, (maxSize.height() - h) / 2, w, h).toRect());
}

void FolderOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 46), 0.5));
    p.setBrush(QColor(30, 30, 34, 215));
    // Half a pixel of inset keeps the outline inside the widget, where it is not cut off.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 28, 28);
}

void FolderOverlay::mousePressEvent(QMouseEvent* event) {
    event->accept(); // clicks inside the panel never reach the background
}

} // namespace velmora
