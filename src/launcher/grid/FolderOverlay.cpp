#include "launcher/grid/FolderOverlay.h"

#include "app/AppCatalog.h"
#include "app/Grid.h"
#include "app/Settings.h"
#include "core/base/Localized.h"
#include "core/base/Text.h"
#include "launcher/LauncherState.h"
#include "launcher/grid/FolderGrid.h"
#include "launcher/grid/FolderStyleButton.h"
#include "launcher/grid/GridMetrics.h"
#include "launcher/grid/TileDrag.h"
#include "launcher/grid/TileGrid.h"
#include "ui/Blur.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

constexpr double kShadowRadius = 40;
constexpr double kShadowOffset = 20;
constexpr int kStyleSymbol = 14;
/// The gap between the style button and the hint under the grid.
constexpr int kFooterSpacing = 14;

} // namespace

FolderOverlay::Metrics FolderOverlay::metrics(int shownCount, double tileIcon, bool labels,
                                              const QSizeF& maxSize) {
    Metrics m;
    const int count = std::max(shownCount, 0);
    m.columns = std::clamp(int(std::ceil(std::sqrt(double(count)))), 3, 6);
    m.rows = int(std::ceil(double(count) / m.columns));
    const double labelRoom = labels ? 50 : 26;
    // A launcher narrower than 120 would give a negative width: the card
    // then has no width at all rather than an inverted one.
    m.panelWidth = std::max(std::min(m.columns * (tileIcon + 60) + 80, maxSize.width() - 120), 0.0);
    m.gridHeight = std::max(m.rows * (tileIcon + labelRoom) + 16, 0.0);
    const double room = std::max(0.55 * maxSize.height(), 0.0);
    if (m.gridHeight > room) {
        // Taller than the room: the rows beyond are scrolled to. The panel
        // shows whole rows only, so that no tile is cut across its icon
        // and every tile shown takes the pointer wherever it is drawn; a
        // room smaller than one row is all there is.
        const double cell = GridMetrics::cellHeight(tileIcon, labels);
        const double step = cell + FolderGrid::kRowGap;
        const double fit = std::floor((room - 2 * FolderGrid::kPadding + FolderGrid::kRowGap) /
                                      std::max(step, 1.0));
        const int shown = std::clamp(int(fit), 0, m.rows);
        m.gridHeight =
            shown > 0 ? shown * step - FolderGrid::kRowGap + 2 * FolderGrid::kPadding : room;
    }
    return m;
}

FolderOverlay::Metrics FolderOverlay::metrics(int shownCount, const Prefs& prefs,
                                              const QSizeF& maxSize) {
    return metrics(shownCount, GridMetrics::iconSize(prefs), prefs.showLabels, maxSize);
}

FolderOverlay::FolderOverlay(AppModel& model, LauncherState& state, QWidget* parent)
    : QWidget(parent), model_(model), state_(state) {
    setAcceptDrops(true);
    content_ = new QWidget(this);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(kSpacing));

    title_ = new QLineEdit(content_);
    title_->setPlaceholderText(localized("Folder name"));
    title_->setAccessibleName(localized("Folder name"));
    // Return, the arrows and typing edit the name rather than acting on
    // the launcher (see LauncherController::keyGoesToField).
    title_->setProperty("editsName", true);
    title_->setAlignment(Qt::AlignCenter);
    title_->setFrame(false);
    QFont titleFont = title_->font();
    titleFont.setPixelSize(26);
    titleFont.setWeight(QFont::DemiBold);
    title_->setFont(titleFont);
    title_->setStyleSheet(
        QStringLiteral("QLineEdit { background: transparent; color: white; border: none; }"));
    QPalette palette = title_->palette();
    palette.setColor(QPalette::PlaceholderText, QColor(255, 255, 255, 110));
    title_->setPalette(palette);
    connect(title_, &QLineEdit::returnPressed, this, &FolderOverlay::commitTitle);

    scroll_ = new QScrollArea(content_);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidgetResizable(false);
    scroll_->setAutoFillBackground(false);
    scroll_->viewport()->setAutoFillBackground(false);
    grid_ = new FolderGrid(model, state, scroll_->viewport());
    scroll_->setWidget(grid_);
    grid_->setAutoFillBackground(false); // the card shows through

    auto* footer = new QHBoxLayout;
    footer->setSpacing(kFooterSpacing);
    style_ = new FolderStyleButton(content_);
    connect(style_, &QAbstractButton::clicked, this, [this] {
        if (folder_)
            emit styleMenuRequested(*folder_, style_->mapToGlobal(QPoint(0, style_->height())));
    });
    hint_ = new QLabel(localized("Drag an app out of this panel to take it out of the folder"),
                       content_);
    hint_->setTextFormat(Qt::PlainText);
    hint_->setWordWrap(true);
    QFont caption = hint_->font();
    caption.setPixelSize(12);
    hint_->setFont(caption);
    hint_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.65);"));
    footer->addStretch(1);
    footer->addWidget(style_, 0, Qt::AlignVCenter);
    footer->addWidget(hint_, 0, Qt::AlignVCenter);
    footer->addStretch(1);

    column->addWidget(title_);
    column->addWidget(scroll_);
    column->addLayout(footer);

    const auto again = [this] {
        if (folder_ && !isHidden())
            setFolder(*folder_, maxSize_);
    };
    connect(&AppCatalog::of(model_), &AppCatalog::appsChanged, this, again);
    connect(&Settings::shared(), &Settings::changed, this, again);
    // Keeps the highlighted tile in view while the keyboard moves through a
    // folder taller than the panel.
    connect(&state_, &LauncherState::highlightChanged, this, [this] {
        const auto& highlight = state_.highlight();
        if (!highlight || !folder_)
            return;
        for (const TileGrid::Cell& cell : grid_->cells())
            if (cell.index == *highlight)
                scroll_->ensureVisible(int(cell.rect.center().x()), int(cell.rect.center().y()), 0,
                                       int(cell.rect.height() / 2 + FolderGrid::kPadding));
    });
}

FolderOverlay::~FolderOverlay() = default;

QStringList FolderOverlay::shown() const {
    QStringList out;
    if (!folder_)
        return out;
    const auto folder = Grid::of(model_).board().folder(*folder_);
    if (!folder)
        return out;
    for (const QString& app : folder->apps)
        if (AppCatalog::of(model_).apps().contains(app) &&
            !Grid::of(model_).board().hidden.contains(app))
            out.append(app);
    return out;
}

void FolderOverlay::setFolder(const QUuid& id, const QSize& maxSize) {
    const auto folder = Grid::of(model_).board().folder(id);
    if (!folder)
        return;
    const bool fresh = folder_ != id || isHidden();
    if (fresh && folder_ && *folder_ != id)
        commitTitle(); // the title typed for the folder shown before
    folder_ = id;
    maxSize_ = maxSize;
    grid_->setInFolder(id);
    if (fresh)
        title_->setText(folder->title);
    const QStringList apps = shown();
    metrics_ = metrics(int(apps.size()), Settings::shared().prefs(), QSizeF(maxSize));
    grid_->setApps(apps, metrics_.columns);
    setGeometry(0, 0, maxSize.width(), maxSize.height());
    relayout();
}

void FolderOverlay::relayout() {
    // The card is the panel width wide, its content inset by the padding;
    // a card narrower than the padding leaves its content no width.
    const int cardWidth = int(std::round(metrics_.panelWidth));
    const int innerWidth = std::max(cardWidth - int(2 * kPadding), 0);
    scroll_->setFixedHeight(int(std::round(metrics_.gridHeight)));
    grid_->resize(innerWidth, std::max(int(std::ceil(grid_->contentHeight())), scroll_->height()));
    content_->setFixedWidth(innerWidth);
    // The hint keeps to one line wherever the card has the room, and wraps
    // over the width the style button leaves only where it has not (a
    // word-wrapped label would otherwise take a narrow column of its own).
    const int room = innerWidth - style_->sizeHint().width() - kFooterSpacing;
    hint_->setMinimumWidth(std::clamp(hint_->fontMetrics().horizontalAdvance(hint_->text()) + 1, 0,
                                      std::max(room, 0)));
    const int innerHeight = content_->layout()->heightForWidth(innerWidth) > 0
                                ? content_->layout()->heightForWidth(innerWidth)
                                : content_->sizeHint().height();
    const int cardHeight = innerHeight + int(2 * kPadding);
    card_ = QRect((width() - cardWidth) / 2, (height() - cardHeight) / 2, cardWidth, cardHeight);
    content_->setGeometry(card_.left() + int(kPadding), card_.top() + int(kPadding), innerWidth,
                          innerHeight);
    update();
}

QRect FolderOverlay::card() const {
    return card_;
}

void FolderOverlay::commitTitle() {
    if (folder_)
        commit(*folder_, title_->text());
}

void FolderOverlay::commit(const QUuid& id, const QString& text) {
    const QString title = Text::trimmedSpaces(text);
    if (title.isEmpty())
        return;
    const auto folder = Grid::of(model_).board().folder(id);
    if (folder && folder->title == title)
        return;
    Board copy = Grid::of(model_).board();
    copy.updateFolder(id, [&](Folder& f) { f.title = title; });
    if (copy == Grid::of(model_).board())
        return; // the folder is gone: nothing to rename
    Grid::of(model_).setBoard(copy);
    Grid::of(model_).saveBoard(localized("Renamed folder"));
}

const QPixmap& FolderOverlay::shadow() {
    const QSize cardSize = card().size();
    const double dpr = devicePixelRatioF();
    const int margin = int(kShadowRadius * 1.5);
    const QSize want = (cardSize + QSize(2 * margin, 2 * margin)) * dpr;
    if (shadow_.size() == want || cardSize.isEmpty())
        return shadow_;
    QImage image(want, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(dpr, dpr);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 115)); // black at 0.45
        p.drawRoundedRect(QRectF(margin, margin, cardSize.width(), cardSize.height()),
                          kCornerRadius, kCornerRadius);
    }
    image = Blur::blurredLarge(image, kShadowRadius * dpr / 2, 4);
    image.setDevicePixelRatio(dpr);
    shadow_ = QPixmap::fromImage(image);
    return shadow_;
}

void FolderOverlay::paintEvent(QPaintEvent*) {
    const QRectF area(card());
    if (area.width() <= 0 || area.height() <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int margin = int(kShadowRadius * 1.5);
    p.drawPixmap(QPointF(area.left() - margin, area.top() - margin + kShadowOffset), shadow());
    QPainterPath shape;
    shape.addRoundedRect(area, kCornerRadius, kCornerRadius);
    // The thin material: a light veil over the blurred grid behind it.
    p.fillPath(shape, QColor(58, 58, 66, 150));
    p.fillPath(shape, QColor(255, 255, 255, 14));
    // The border: white at 0.18, one point wide, inside the edge.
    p.setPen(QPen(QColor(255, 255, 255, 46), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius - 0.5,
                      kCornerRadius - 0.5);
}

void FolderOverlay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void FolderOverlay::setVisible(bool visible) {
    // Closing the panel (by the background, Escape, the launcher hiding, or
    // the folder going away) saves a title typed and not submitted. It runs
    // after the closing event, as the panel's own disappearance would: by
    // then a folder that was broken up is gone and nothing is renamed.
    if (!visible && !isHidden() && folder_)
        QMetaObject::invokeMethod(
            this, [this, id = *folder_, text = title_->text()] { commit(id, text); },
            Qt::QueuedConnection);
    QWidget::setVisible(visible);
}

void FolderOverlay::mousePressEvent(QMouseEvent* event) {
    // The card's own surface swallows clicks, so they do not close the
    // folder; outside it they go on to the launcher's background.
    if (card().contains(event->position().toPoint())) {
        event->accept();
        if (title_->hasFocus())
            title_->clearFocus();
    } else {
        event->ignore();
    }
}

void FolderOverlay::mouseReleaseEvent(QMouseEvent* event) {
    if (card().contains(event->position().toPoint()))
        event->accept();
    else
        event->ignore();
}

void FolderOverlay::contextMenuEvent(QContextMenuEvent* event) {
    if (card().contains(event->pos()))
        event->accept();
    else
        event->ignore();
}

void FolderOverlay::dragEnterEvent(QDragEnterEvent* event) {
    dragMoveEvent(event);
}

void FolderOverlay::dragMoveEvent(QDragMoveEvent* event) {
    const auto payload = TileDrag::payload(event->mimeData());
    if (!payload) {
        event->ignore();
        return;
    }
    if (card().contains(event->position().toPoint())) {
        // Over the card's title or footer: the tile stays where it is.
        event->setDropAction(Qt::MoveAction);
        event->accept();
        return;
    }
    // Out of the card: the folder closes under the drag, and the launcher
    // (then the grid, at the next move) takes it.
    if (folder_ && payload->folder == folder_ && state_.openFolder() == folder_)
        state_.setOpenFolder(std::nullopt);
    event->ignore();
}

void FolderOverlay::dropEvent(QDropEvent* event) {
    // On the card the tile stays in the folder; elsewhere the launcher
    // takes the drop.
    if (card().contains(event->position().toPoint())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

} // namespace velmora
