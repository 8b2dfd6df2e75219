#pragma once

#include "launcher/grid/ColumnEffect.h"
#include "ui/Animator.h"
#include "ui/VisualEffect.h"

#include <QImage>
#include <QSize>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace velmora {

class AppCatalog;
class AppModel;
class BackdropPicture;
class FolderOverlay;
class FolderTransition;
class Grid;
class GridArea;
class HabitSuggestionBar;
class LauncherState;
class MotionPreference;
class Navigation;
class PageDots;
class SearchBar;
class Settings;
class SmartRow;
class VisualEffect;
class WorkspaceBar;
class WorkspaceLibrary;

/// The content of the launcher panel: the backdrop, the column of search
/// bar, smart row, grid area, habit suggestion, workspace bar and page dots,
/// and the open-folder panel over the blurred column. It keeps the grid's
/// column count in step with its width, and takes clicks, the context menu
/// and tile drops on the background.
class LauncherRoot : public QWidget {
    Q_OBJECT
public:
    /// The content of the launcher of `model`, which it hands to the views
    /// it makes that take it; the rest it reaches through the model's
    /// services.
    LauncherRoot(AppModel& model, LauncherState& state, QWidget* parent = nullptr);
    ~LauncherRoot() override;

    SearchBar& searchBar() const { return *search_; }
    SmartRow& smartRow() const { return *smart_; }
    GridArea& gridArea() const { return *grid_; }
    HabitSuggestionBar& habitBar() const { return *habit_; }
    WorkspaceBar& workspaceBar() const { return *workspaces_; }
    PageDots& pageDots() const { return *dots_; }
    FolderOverlay& folderOverlay() const { return *overlay_; }
    ColumnEffect& columnEffect() const { return *effect_; }
    FolderTransition& folderTransition() const { return *folderMotion_; }
    QWidget& column() const { return *column_; }

    /// Grabs and blurs the desktop under `area` for the blur look (call
    /// before the panel shows); false when nothing could be grabbed.
    bool captureBackdrop(const QRect& area);
    /// Increased contrast: a black veil over every backdrop look.
    void setIncreasedContrast(bool on);
    /// Reduce Motion: the hidden column is not enlarged, only transparent.
    void setReduceMotion(bool on);

    /// Recomputes the grid's columns for a launcher of `size` and keeps the
    /// page in range.
    void updateGrid(const QSize& size);
    /// A click on the background: clears the selection, else closes the
    /// open folder, else hides the launcher.
    void backgroundTap();
    /// Shows and hides the column's rows for the state now.
    void refreshRows();
    /// Jumps every running animation to its end (tests, screenshots).
    void finishAnimations();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    /// The layers over the backdrop's picture that follow settings.
    struct Layers {
        bool contrast = false;
        bool glass = false;
        bool operator==(const Layers&) const = default;
    };
    Layers layers() const;
    /// Paints the layers over a picture of `area` (on any thread).
    static void paintLayers(QPainter& painter, const QRectF& area, Layers layers);
    /// Has the blurred desktop's picture made again with the layers now
    /// when it holds others.
    void bakeLayers();
    static VisualEffect::Finish finisher(Layers layers);
    /// Paints the backdrop under `dirty`.
    void paintBackdrop(QPainter& painter, const QRegion& dirty);
    void refreshOverlay();
    void refreshLook();
    void layoutColumn();

    AppModel& model_;
    Grid& board_;
    AppCatalog& catalog_;
    /// The installed model's, which is `model_`.
    WorkspaceLibrary& library_;
    Navigation& navigation_;
    Settings& settings_;
    LauncherState& state_;
    VisualEffect* blur_;
    BackdropPicture* picture_;
    QWidget* column_;
    QVBoxLayout* columnLayout_;
    SearchBar* search_;
    SmartRow* smart_;
    GridArea* grid_;
    HabitSuggestionBar* habit_;
    WorkspaceBar* workspaces_;
    PageDots* dots_;
    QWidget* bottom_;
    FolderOverlay* overlay_;
    ColumnEffect* effect_;
    /// Makes the views not made yet once nothing has been painted for
    /// `kRestMs` with the launcher at rest.
    QTimer rest_;
    static constexpr int kRestMs = 500;
    Animator presentedMotion_;
    Animator folderBlur_;
    FolderTransition* folderMotion_;
    Spring folderSpring_;
    bool contrast_ = false;
    /// The layers painted into the blurred desktop's picture when it was
    /// made (with its veil); none while the frames paint them.
    std::optional<Layers> baked_;
    bool reduceMotion_ = false;
    std::shared_ptr<MotionPreference> motion_; ///< followed for reduce motion
    int motionObserver_ = 0;
    int preferredRows_ = 0;
    int preferredColumns_ = 0;
};

} // namespace velmora
