#include "launcher/panel/LauncherRoot.h"

#include "app/AppCatalog.h"
#include "app/Grid.h"
#include "app/Navigation.h"
#include "app/Settings.h"
#include "app/WorkspaceLibrary.h"
#include "launcher/LauncherState.h"
#include "launcher/grid/BackdropPicture.h"
#include "launcher/grid/FolderOverlay.h"
#include "launcher/grid/FolderTransition.h"
#include "launcher/grid/GridArea.h"
#include "launcher/grid/GridMetrics.h"
#include "launcher/grid/HabitSuggestionBar.h"
#include "launcher/grid/PageDots.h"
#include "launcher/grid/PagedGrid.h"
#include "launcher/grid/SearchBar.h"
#include "launcher/grid/SmartRow.h"
#include "launcher/grid/TileDrag.h"
#include "launcher/grid/TileGrid.h"
#include "launcher/grid/WorkspaceBar.h"
#include "launcher/menus/BackgroundMenu.h"
#include "launcher/menus/FolderStyleMenu.h"
#include "launcher/panel/LauncherPanel.h"
#include "platform/MotionPreference.h"
#include "platform/Platform.h"
#include "smart/HabitCenter.h"
#include "ui/Brand.h"
#include "ui/VisualEffect.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QHideEvent>
#include <QLinearGradient>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {

namespace {

/// Black at 0.28 over the blurred desktop.
const QColor kBlurVeil(0, 0, 0, 71);

/// The grid's place in the column, reaching down over the column's spacing
/// under it: a name too long for its line takes a second line under its
/// cell, which the grid's own rectangle would cut off in the last row. The
/// paged grid fits its rows to the height above that reach.
class ReachingItem : public QWidgetItem {
public:
    ReachingItem(QWidget* widget, const QBoxLayout& layout)
        : QWidgetItem(widget), layout_(layout) {}

    void setGeometry(const QRect& rect) override {
        QWidgetItem::setGeometry(rect.adjusted(0, 0, 0, std::max(layout_.spacing(), 0)));
    }

private:
    const QBoxLayout& layout_;
};

} // namespace

/// Paints the veil and `layers` into the blurred desktop's picture.
VisualEffect::Finish LauncherRoot::finisher(Layers layers) {
    return [layers](QPainter& painter, const QRectF& picture) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(picture, kBlurVeil);
        paintLayers(painter, picture, layers);
    };
}

// ----- LauncherRoot -------------------------------------------------------------------

LauncherRoot::LauncherRoot(AppModel& model, LauncherState& state, QWidget* parent)
    : QWidget(parent), model_(model), board_(Grid::of(model)), catalog_(AppCatalog::of(model)),
      library_(WorkspaceLibrary::shared()), navigation_(Navigation::shared()),
      settings_(Settings::shared()), state_(state), presentedMotion_(Spring{0.42, 0.82}, 0),
      folderBlur_(Spring{0.38, 0.85}, 0) {
    setAcceptDrops(true);
    setAttribute(Qt::WA_TranslucentBackground, false);
    QPalette dark = palette();
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::ButtonText, Qt::white);
    setPalette(dark);

    blur_ = new VisualEffect(VisualEffect::Material::fullScreenUI, this);
    blur_->hide(); // only pictured by the backdrop, never shown as a child
    rest_.setSingleShot(true);
    rest_.setInterval(kRestMs);
    connect(&rest_, &QTimer::timeout, this, [this] {
        // The views a search or a question shows are made while nothing
        // moves, rather than before the first frame or at the first key.
        grid_->prepareViews();
        // At rest and sharp the column draws itself, not its kept picture:
        // the picture's memory goes back to the system until a motion needs
        // it again (a screenful the resting launcher would otherwise hold).
        if (!effect_->moving() && effect_->blur() < 0.01)
            effect_->giveBack();
    });
    picture_ = new BackdropPicture(this);
    connect(picture_, &BackdropPicture::ready, this, [this] { update(); });

    column_ = new QWidget(this);
    columnLayout_ = new QVBoxLayout(column_);
    columnLayout_->setContentsMargins(0, 0, 0, 0);
    search_ = new SearchBar(model, state, column_);
    smart_ = new SmartRow(catalog_, board_, navigation_, settings_, column_);
    grid_ = new GridArea(model, state, column_);
    habit_ = new HabitSuggestionBar(column_);
    workspaces_ = new WorkspaceBar(board_, library_, navigation_, column_);
    dots_ = new PageDots(state, column_);
    bottom_ = new QWidget(column_);
    columnLayout_->addWidget(search_, 0, Qt::AlignHCenter);
    columnLayout_->addWidget(smart_, 0, Qt::AlignHCenter);
    columnLayout_->addItem(new ReachingItem(grid_, *columnLayout_));
    columnLayout_->setStretch(columnLayout_->indexOf(grid_), 1);
    columnLayout_->addWidget(habit_, 0, Qt::AlignHCenter);
    columnLayout_->addWidget(workspaces_, 0, Qt::AlignHCenter);
    columnLayout_->addWidget(dots_, 0, Qt::AlignHCenter);
    columnLayout_->addWidget(bottom_);
    effect_ = new ColumnEffect(column_);
    // The column's rows, and of the grid only its cells: a step of the
    // open motion repaints them, not the backdrop between them.
    const auto rows = [this] {
        QList<QRect> rects;
        for (const QWidget* row :
             {static_cast<const QWidget*>(search_), static_cast<const QWidget*>(smart_),
              static_cast<const QWidget*>(habit_), static_cast<const QWidget*>(workspaces_),
              static_cast<const QWidget*>(dots_)})
            if (row->isVisibleTo(column_))
                rects.append(row->geometry());
        return rects;
    };
    effect_->setContent([this, rows] {
        QList<QRect> rects = rows();
        if (grid_->isVisibleTo(column_)) {
            const QPoint offset = grid_->pos();
            for (const QRect& rect : grid_->paintedRects())
                rects.append(rect.translated(offset));
        }
        return rects;
    });
    // The tiles of the grid move on their own while the launcher opens and
    // closes; the paged grid's tiles go straight into the frames.
    effect_->setChanging([this] {
        return grid_->isVisibleTo(column_) ? grid_->changingRegion().translated(grid_->pos())
                                           : QRegion();
    });
    // The grid area holds nothing but the grid drawn straight.
    effect_->setDirect(
        [this]() -> TileGrid* {
            return grid_->isVisibleTo(column_) ? grid_->directGrid() : nullptr;
        },
        rows);
    effect_->setStep([this] {
        // Every grid of tiles in the column is the grid area's.
        for (TileGrid* grid : TileGrid::all())
            if (grid_->isAncestorOf(grid))
                grid->advanceMotion();
    });
    column_->setGraphicsEffect(effect_);

    overlay_ = new FolderOverlay(model, state, this);
    overlay_->hide();
    folderMotion_ = new FolderTransition(overlay_);
    connect(overlay_, &FolderOverlay::styleMenuRequested, this,
            [this](const QUuid& id, const QPoint& at) {
                FolderStyleMenu::show(model_, state_, id, at);
            });
    folderSpring_ = FolderTransition::kSpring;

    connect(&presentedMotion_, &Animator::valueChanged, this, [this] { refreshLook(); });
    connect(&folderBlur_, &Animator::valueChanged, this, [this] { refreshLook(); });
    connect(&state_, &LauncherState::presentedChanged, this, [this] {
        // Opening springs in (eases out when motion is reduced); closing
        // eases in, quicker when motion is reduced.
        if (!state_.presented())
            presentedMotion_.setCurve(reduceMotion_ ? 0.1 : 0.18, QEasingCurve::InQuad);
        else if (reduceMotion_)
            presentedMotion_.setCurve(0.15, QEasingCurve::OutQuad);
        else
            // Ends within 0.5 % of rest: under half a pixel of the column's
            // scale on the widest screens, and of its opacity.
            presentedMotion_.setCurve(Spring{0.42, 0.82}, 0.005);
        presentedMotion_.setTarget(state_.presented() ? 1 : 0);
        if (state_.presented())
            picture_->recheck();
    });
    connect(&state_, &LauncherState::openFolderChanged, this, [this] {
        folderBlur_.setTarget(state_.openFolder() ? 14 : 0);
        refreshOverlay();
        refreshRows();
    });
    connect(&state_, &LauncherState::compactChanged, this, [this] {
        layoutColumn();
        update();
    });
    for (auto signal :
         {&LauncherState::queryChanged, &LauncherState::pageChanged, &LauncherState::columnsChanged,
          &LauncherState::rowsChanged, &LauncherState::showWindowsChanged})
        connect(&state_, signal, this, &LauncherRoot::refreshRows);
    for (auto signal :
         {&WorkspaceLibrary::workspacesChanged, &WorkspaceLibrary::activeWorkspaceChanged})
        connect(&library_, signal, this, &LauncherRoot::refreshRows);
    for (auto signal : {&Grid::focusFilterChanged, &Grid::boardChanged, &Grid::showAllAppsChanged})
        connect(&board_, signal, this, &LauncherRoot::refreshRows);
    for (auto signal : {&AppCatalog::usageChanged, &AppCatalog::appsChanged})
        connect(&catalog_, signal, this, &LauncherRoot::refreshRows);
    connect(&board_, &Grid::boardChanged, this, &LauncherRoot::refreshOverlay);
    connect(&HabitCenter::shared(), &HabitCenter::suggestionsChanged, this,
            &LauncherRoot::refreshRows);
    connect(&settings_, &Settings::changed, this, [this] {
        const Prefs& prefs = settings_.prefs();
        if (GridMetrics::preferredRows(prefs) != preferredRows_ ||
            GridMetrics::preferredColumns(prefs) != preferredColumns_)
            updateGrid(size());
        refreshRows();
        bakeLayers();
        update();
    });

    // The desktop's reduce-motion setting, followed while it changes.
    motion_ = Platform::find<MotionPreference>();
    if (motion_) {
        reduceMotion_ = motion_->reduceMotion();
        motionObserver_ =
            motion_->observeMotion([this] { setReduceMotion(motion_->reduceMotion()); });
    }

    presentedMotion_.setTarget(state_.presented() ? 1 : 0);
    presentedMotion_.finish();
    refreshLook();
    layoutColumn();
    refreshRows();
}

LauncherRoot::~LauncherRoot() {
    if (motion_)
        motion_->removeMotionObserver(motionObserver_);
}

bool LauncherRoot::captureBackdrop(const QRect& area) {
    // The veil and the layers are painted into the picture once, while the
    // window maps, rather than over it at every frame. Not in the compact
    // look: its rounded edge blends each layer on its own.
    baked_.reset();
    if (state_.compact())
        return blur_->capture(area);
    baked_ = layers();
    return blur_->capture(area, finisher(*baked_));
}

void LauncherRoot::bakeLayers() {
    if (!baked_ || *baked_ == layers() || blur_->dimmed())
        return;
    baked_ = layers();
    blur_->refinish(finisher(*baked_));
}

LauncherRoot::Layers LauncherRoot::layers() const {
    return {contrast_, settings_.prefs().style == Prefs::Style::glass};
}

void LauncherRoot::paintLayers(QPainter& painter, const QRectF& area, Layers layers) {
    if (layers.contrast)
        painter.fillRect(area, QColor(0, 0, 0, 89)); // 0.35
    if (layers.glass) {
        QLinearGradient gradient(area.topLeft(), area.bottomRight());
        QColor teal = Brand::teal();
        teal.setAlphaF(0.1f);
        QColor accent = Brand::accent();
        accent.setAlphaF(0.1f);
        gradient.setColorAt(0, teal);
        gradient.setColorAt(0.5, Qt::transparent);
        gradient.setColorAt(1, accent);
        painter.fillRect(area, gradient);
    }
}

void LauncherRoot::setIncreasedContrast(bool on) {
    contrast_ = on;
    bakeLayers();
    search_->setIncreasedContrast(on);
    update();
}

void LauncherRoot::setReduceMotion(bool on) {
    reduceMotion_ = on;
    refreshLook();
}

void LauncherRoot::finishAnimations() {
    presentedMotion_.finish();
    folderBlur_.finish();
    folderMotion_->finish();
    refreshLook();
}

void LauncherRoot::refreshLook() {
    const double shown = presentedMotion_.value();
    const double hiddenScale = reduceMotion_ ? 1.0 : 1.08;
    effect_->setLook(hiddenScale + (1.0 - hiddenScale) * shown, std::clamp(shown, 0.0, 1.0),
                     std::max(folderBlur_.value(), 0.0));
}

void LauncherRoot::layoutColumn() {
    const bool compact = state_.compact();
    const double h = height();
    columnLayout_->setSpacing(int(GridMetrics::columnSpacing(compact)));
    grid_->paged().setReach(columnLayout_->spacing());
    columnLayout_->setContentsMargins(0, int(GridMetrics::topPadding(compact, h)), 0, 0);
    // The bottom space is the last row; the column's spacing stands before it.
    bottom_->setFixedHeight(int(GridMetrics::bottomSpace(compact, h)));
    column_->setGeometry(rect());
}

void LauncherRoot::refreshRows() {
    const Prefs& prefs = settings_.prefs();
    const bool searching = state_.searching();
    // An open folder leaves the column under its panel as it was: the rows
    // stay, blurred, so that the grid behind keeps its layout (the panel
    // takes every click around it).
    const bool smart =
        !searching && prefs.smartList != Prefs::SmartList::off && !board_.smartList().isEmpty();
    if (smart)
        smart_->refresh();
    smart_->setVisible(smart);
    const auto& habits = HabitCenter::shared().suggestions();
    const bool habit = !searching && !habits.isEmpty();
    if (habit)
        habit_->setHabit(habits.first());
    habit_->setVisible(habit);
    workspaces_->setVisible(prefs.showWorkspaceBar &&
                            (!library_.workspaces().isEmpty() || board_.focusFilter()) &&
                            !searching);
    // The dots count the grid's pages: none over the open windows.
    const bool dots = prefs.scroll == Prefs::Scroll::paged && state_.pageCount() >= 2 &&
                      !searching && !state_.showWindows();
    if (dots)
        dots_->refresh();
    dots_->setVisible(dots);
}

void LauncherRoot::refreshOverlay() {
    const auto id = state_.openFolder();
    const bool show = id && board_.board().folder(*id);
    if (show) {
        overlay_->setFolder(*id, size());
        overlay_->raise();
    }
    // The panel comes and goes with its motion while the launcher is shown.
    const bool moving = isVisible() && state_.presented() && show == overlay_->isHidden();
    if (moving && !show)
        folderMotion_->leave(folderSpring_);
    overlay_->setVisible(show);
    if (moving && show)
        folderMotion_->enter(folderSpring_);
}

void LauncherRoot::updateGrid(const QSize& size) {
    const Prefs& prefs = settings_.prefs();
    preferredRows_ = GridMetrics::preferredRows(prefs);
    preferredColumns_ = GridMetrics::preferredColumns(prefs);
    const int columns =
        GridMetrics::columnsFor(size.width(), GridMetrics::iconSize(prefs), preferredColumns_);
    state_.setColumns(columns);
    if (state_.page() >= state_.pageCount())
        state_.setPage(std::max(state_.pageCount() - 1, 0));
}

void LauncherRoot::backgroundTap() {
    if (!state_.selected().isEmpty()) {
        state_.setSelected({});
        return;
    }
    if (!state_.openFolder()) {
        navigation_.hideLauncher();
        return;
    }
    // The panel leaves with the click's own spring.
    folderSpring_ = FolderTransition::kBackgroundSpring;
    state_.setOpenFolder(std::nullopt);
    folderSpring_ = FolderTransition::kSpring;
}

void LauncherRoot::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutColumn();
    updateGrid(size());
    refreshOverlay();
}

void LauncherRoot::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Each showing grabs the desktop anew: the hidden launcher shows no
    // picture of it.
    if (!event->spontaneous()) {
        rest_.stop();
        blur_->release();
        effect_->giveBack();
    }
}

void LauncherRoot::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateGrid(size());
}

void LauncherRoot::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        backgroundTap();
}

void LauncherRoot::contextMenuEvent(QContextMenuEvent* event) {
    BackgroundMenu::show(board_, navigation_, state_, event->globalPos());
}

void LauncherRoot::dragEnterEvent(QDragEnterEvent* event) {
    // Only tiles of this process; files dropped on the background are refused.
    if (TileDrag::carriesTile(event->mimeData())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void LauncherRoot::dragMoveEvent(QDragMoveEvent* event) {
    if (TileDrag::carriesTile(event->mimeData()))
        event->accept();
    else
        event->ignore();
}

void LauncherRoot::dropEvent(QDropEvent* event) {
    const auto payload = TileDrag::payload(event->mimeData());
    if (!payload) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    TileDrag::save(board_, TileDrag::backgroundEdit(board_.board(), *payload));
}

void LauncherRoot::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    paintBackdrop(painter, event->region());
}

void LauncherRoot::paintBackdrop(QPainter& painter, const QRegion& dirty) {
    const Prefs& prefs = settings_.prefs();
    const QRectF area(rect());
    // An opaque window (no compositing manager blends it) shows what a
    // translucent one shows there: the looks painted over black. The
    // opaque blurred desktop covers it all by itself.
    if (const auto* panel = qobject_cast<const LauncherPanel*>(window());
        panel && !panel->translucent()) {
        const bool covered =
            prefs.backdrop == Prefs::Backdrop::blur && !state_.compact() && blur_->opaque();
        if (!covered) {
            painter.save();
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            for (const QRect& part : dirty)
                painter.fillRect(part, Qt::black);
            painter.restore();
        }
    }
    painter.setRenderHint(QPainter::Antialiasing);
    if (state_.compact()) {
        QPainterPath clip;
        clip.addRoundedRect(area, 22, 22);
        painter.setClipPath(clip);
    }
    bool drawn = false;
    if (prefs.backdrop == Prefs::Backdrop::image && prefs.backdropImage) {
        const QImage image = picture_->picture(*prefs.backdropImage, size() * devicePixelRatioF());
        if (!image.isNull()) {
            painter.drawImage(area, image);
            drawn = true;
        }
    }
    if (!drawn && prefs.backdrop == Prefs::Backdrop::dim) {
        painter.fillRect(area, QColor(0, 0, 0, 184)); // 0.72
        drawn = true;
    }
    if (!drawn) {
        // The blur look (also where no picture loads): the grabbed desktop,
        // blurred, with black at 0.28 over it; the dim veil where nothing
        // could be grabbed.
        // (A picture that could not be made, out of memory, is dimmed too.)
        if (!blur_->paint(painter, rect(), dirty)) {
            painter.fillRect(area, QColor(0, 0, 0, 184));
        } else {
            // Once the launcher rests, the views not made yet are made.
            if (presentedMotion_.value() == presentedMotion_.target())
                rest_.start();
            if (baked_) // the picture holds the veil and the layers
                return;
        }
        painter.fillRect(area, kBlurVeil);
    }
    paintLayers(painter, area, layers());
}

} // namespace velmora
