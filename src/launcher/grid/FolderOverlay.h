#pragma once

#include <QPixmap>
#include <QSizeF>
#include <QStringList>
#include <QUuid>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QScrollArea;

namespace velmora {

class AppModel;
class FolderGrid;
class FolderStyleButton;
class LauncherState;
struct Prefs;

/// The panel of one open folder over the blurred grid: its title, which can
/// be edited, the folder's apps in a scrolling grid, and a footer with the
/// folder style menu and a hint on taking apps out. The widget covers the
/// launcher; clicks outside the card pass on to the launcher's background,
/// clicks on the card's own surface go nowhere.
class FolderOverlay : public QWidget {
    Q_OBJECT
public:
    /// The panel's measures for a folder of `shownCount` visible apps.
    struct Metrics {
        int columns = 3;
        int rows = 0;
        double panelWidth = 0;
        double gridHeight = 0;
    };
    /// `tileIcon` is the icon size of the mode, `maxSize` the launcher
    /// content's size. The width is capped by the content less 120 and is
    /// never negative; the grid's height by 0.55 of the content's height,
    /// to whole rows of tiles (at least one), the others scrolled to.
    static Metrics metrics(int shownCount, double tileIcon, bool labels, const QSizeF& maxSize);
    /// The same for the settings: the compact icon size in compact mode.
    static Metrics metrics(int shownCount, const Prefs& prefs, const QSizeF& maxSize);

    static constexpr double kPadding = 28;
    static constexpr double kSpacing = 18;
    static constexpr double kCornerRadius = 34;

    FolderOverlay(AppModel& model, LauncherState& state, QWidget* parent = nullptr);
    ~FolderOverlay() override;

    /// Shows the folder, sized for a launcher content of `maxSize`. A new
    /// folder (or the panel coming back) takes the folder's title into the
    /// field; the same folder shown again keeps what is typed.
    void setFolder(const QUuid& folder, const QSize& maxSize);
    const std::optional<QUuid>& folder() const { return folder_; }

    /// Saves the edited title as a rename of the folder: trimmed of spaces
    /// and tabs; a blank or unchanged title, or a folder no longer on the
    /// board, saves nothing.
    void commitTitle();

    /// Hiding the panel saves the typed title once the event that closed
    /// it is done: an action that closes the panel and then breaks the
    /// folder up saves only the break-up.
    void setVisible(bool visible) override;

    /// The apps drawn: the folder's installed apps that are not hidden.
    QStringList shown() const;
    const Metrics& currentMetrics() const { return metrics_; }
    /// The card, in the overlay's coordinates.
    QRect card() const;

    FolderGrid& grid() const { return *grid_; }
    QLineEdit& titleField() const { return *title_; }
    QScrollArea& scrollArea() const { return *scroll_; }
    FolderStyleButton& styleButton() const { return *style_; }
    QLabel& hint() const { return *hint_; }

signals:
    /// The "Folder style" button was clicked: show the folder style menu of
    /// `folder` at `at` (global coordinates).
    void styleMenuRequested(const QUuid& folder, const QPoint& at);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    /// A tile of this folder dragged out of the card closes the folder, so
    /// that the grid under it takes the drag and the drop lands where the
    /// pointer is; over the card the drag stays with the folder.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void relayout();
    void commit(const QUuid& folder, const QString& text);
    const QPixmap& shadow();

    AppModel& model_;
    LauncherState& state_;
    std::optional<QUuid> folder_;
    QSize maxSize_;
    Metrics metrics_;
    QWidget* content_;
    QLineEdit* title_;
    QScrollArea* scroll_;
    FolderGrid* grid_;
    FolderStyleButton* style_;
    QLabel* hint_;
    QRect card_;
    QPixmap shadow_;
};

} // namespace velmora
