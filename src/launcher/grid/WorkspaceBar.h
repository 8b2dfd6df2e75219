#pragma once

#include <QList>
#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace velmora {

class AllAppsToggle;
class Grid;
class Navigation;
class NewWorkspaceButton;
class SessionChip;
class WorkspaceChip;
class WorkspaceLibrary;

/// The row under the grid: a Focus chip while a Focus filter narrows the
/// grid, one chip per offered workspace, the session chip of the open
/// workspace, the "All apps" toggle that lifts the filter, and the
/// new-workspace button. It keeps no state: it is rebuilt from the
/// workspaces and the grid.
class WorkspaceBar : public QWidget {
    Q_OBJECT
public:
    WorkspaceBar(Grid& grid, WorkspaceLibrary& workspaces, Navigation& navigation,
                 QWidget* parent = nullptr);
    void refresh();

    /// Whether the "All apps" toggle is offered now: with a Focus filter,
    /// or while the open workspace limits the grid to its own apps.
    static bool offersAllApps(const Grid& grid, const WorkspaceLibrary& workspaces);

    /// The Focus chip's text; empty when it is not shown.
    QString focusText() const;
    const QList<WorkspaceChip*>& chips() const { return chips_; }
    SessionChip* sessionChip() const { return session_; }
    AllAppsToggle* allAppsToggle() const { return allApps_; }
    NewWorkspaceButton& newButton() const { return *new_; }

private:
    Grid& grid_;
    WorkspaceLibrary& workspaces_;
    Navigation& navigation_;
    QHBoxLayout* row_;
    QWidget* focus_;
    QLabel* focusText_;
    QList<WorkspaceChip*> chips_;
    SessionChip* session_ = nullptr;
    AllAppsToggle* allApps_ = nullptr;
    NewWorkspaceButton* new_;
};

} // namespace velmora
