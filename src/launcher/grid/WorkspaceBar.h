#pragma once

#include "core/workspaces/Workspace.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

#include <memory>

class QHBoxLayout;
class QLabel;
class QMenu;

namespace velmora {

class AppModel;
class PressStyle;
class SessionChip;

/// One offered workspace in the bar: its symbol and name on a capsule, the
/// accent colour while it is the open workspace. A click opens it untimed;
/// the context menu edits it.
class WorkspaceChip : public QAbstractButton {
    Q_OBJECT
public:
    WorkspaceChip(AppModel& model, const Workspace& workspace, int position,
                  QWidget* parent = nullptr);
    const Workspace& workspace() const { return workspace_; }
    /// The open workspace is this one.
    bool highlighted() const;
    /// The context menu, built and not shown: its one entry edits the
    /// workspace.
    std::unique_ptr<QMenu> contextMenu();
    QSize sizeHint() const override;

    /// The tooltip of the chip at `position` (from 0): the first nine name
    /// their Ctrl+1 to Ctrl+9 keys.
    static QString tooltip(const QString& name, int position);
    /// `text` as a tooltip that is never read as markup.
    static QString plainTooltip(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    AppModel& model_;
    Workspace workspace_;
    PressStyle* press_;
};

/// The "All apps" toggle: a small button-like switch, accent-filled while on.
class AllAppsToggle : public QAbstractButton {
    Q_OBJECT
public:
    explicit AllAppsToggle(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// The round "+" button that opens the Workspaces window.
class NewWorkspaceButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit NewWorkspaceButton(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {28, 28}; }
    bool hitButton(const QPoint& pos) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// The row under the grid: a Focus chip while a Focus filter narrows the
/// grid, one chip per offered workspace, the session chip of the open
/// workspace, the "All apps" toggle that lifts the filter, and the
/// new-workspace button. It keeps no state: it is rebuilt from the model.
class WorkspaceBar : public QWidget {
    Q_OBJECT
public:
    explicit WorkspaceBar(AppModel& model, QWidget* parent = nullptr);
    void refresh();

    /// Whether the "All apps" toggle is offered for the model now: with a
    /// Focus filter, or while the open workspace limits the grid to its
    /// own apps.
    static bool offersAllApps(const AppModel& model);

    /// The Focus chip's text; empty when it is not shown.
    QString focusText() const;
    const QList<WorkspaceChip*>& chips() const { return chips_; }
    SessionChip* sessionChip() const { return session_; }
    AllAppsToggle* allAppsToggle() const { return allApps_; }
    NewWorkspaceButton& newButton() const { return *new_; }

private:
    AppModel& model_;
    QHBoxLayout* row_;
    QWidget* focus_;
    QLabel* focusText_;
    QList<WorkspaceChip*> chips_;
    SessionChip* session_ = nullptr;
    AllAppsToggle* allApps_ = nullptr;
    NewWorkspaceButton* new_;
};

} // namespace velmora
