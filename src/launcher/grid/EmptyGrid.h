#pragma once

#include <QWidget>

class QLabel;
class QHBoxLayout;

namespace velmora {

class Grid;
class Navigation;
class WorkspaceLibrary;

/// What the grid area shows when no tile is visible: when a Focus filter or
/// an open workspace narrows the grid, a way to show all apps; when the
/// board itself is empty, sorting the apps into folders or the layout
/// history.
class EmptyGrid : public QWidget {
    Q_OBJECT
public:
    EmptyGrid(Grid& grid, WorkspaceLibrary& workspaces, Navigation& navigation,
              QWidget* parent = nullptr);

    /// A Focus filter is set or a workspace is open.
    bool narrowed() const;
    /// The narrowed form while `narrowed()` and the board has tiles to show
    /// once the filter is off; otherwise the empty-board form.
    bool showsNarrowedForm() const;
    QString title() const;

    /// Builds the form for the grid's state now.
    void refresh();

private:
    Grid& grid_;
    WorkspaceLibrary& workspaces_;
    Navigation& navigation_;
    QLabel* symbol_;
    QLabel* title_;
    QLabel* note_;
    QHBoxLayout* buttons_;
};

} // namespace velmora
