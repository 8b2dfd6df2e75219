#pragma once

#include "core/history/HabitDetector.h"

#include <QUuid>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QLabel;

namespace velmora {

class AppModel;
class LauncherState;
class PageGrid;

/// The page indicator under the grid: one dot per page, the current one
/// bright; a click on a dot shows its page.
class PageDots : public QWidget {
    Q_OBJECT
public:
    explicit PageDots(LauncherState& state, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    /// The dot of page `page`, in widget coordinates.
    QRectF dotRect(int page) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    LauncherState& state_;
};

/// The bar of workspace chips under the grid: one chip per offered
/// workspace (a click opens it), and while a workspace is open a chip that
/// closes it.
class WorkspaceBar : public QWidget {
    Q_OBJECT
public:
    explicit WorkspaceBar(AppModel& model, QWidget* parent = nullptr);
    void refresh();

private:
    AppModel& model_;
    QHBoxLayout* chips_;
};

/// One detected habit offered as a workspace: its apps and time of day with
/// a button that saves it.
class HabitSuggestionBar : public QWidget {
    Q_OBJECT
public:
    explicit HabitSuggestionBar(QWidget* parent = nullptr);
    void setHabit(const HabitDetector::Habit& habit);
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    HabitDetector::Habit habit_;
    QLabel* text_;
};

/// The open-folder panel: the folder's title over its apps as tiles, which
/// can be clicked, reordered and dragged out.
class FolderOverlay : public QWidget {
    Q_OBJECT
public:
    FolderOverlay(AppModel& model, LauncherState& state, QWidget* parent = nullptr);
    /// Shows the folder, sized for a launcher of `maxSize`.
    void setFolder(const QUuid& folder, const QSize& maxSize);
    const std::optional<QUuid>& folder() const { return folder_; }
    PageGrid& grid() const { return *grid_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    AppModel& model_;
    LauncherState& state_;
    std::optional<QUuid> folder_;
    QLabel* title_;
    PageGrid* grid_;
};

} // namespace velmora
