#pragma once

#include "core/grid/FolderEntity.h"
#include "core/grid/GridFilter.h"
#include "core/workspaces/WorkspaceEntity.h"

#include <QList>
#include <QString>

#include <optional>

namespace velmora {

/// "Run Workspace": what choosing a workspace in the desktop's search runs;
/// opens it without a time limit.
struct RunWorkspaceIntent {
    static QString title();
    std::optional<WorkspaceEntity> target;
    void perform() const;
};

/// "Open Folder in velmora": what choosing a folder in the desktop's search
/// runs; shows the launcher with that folder open when the grid still has it.
struct OpenFolderIntent {
    static QString title();
    std::optional<FolderEntity> target;
    void perform() const;
};

/// "Open Desk Time Machine".
struct OpenTimeMachineIntent {
    static QString title();
    void perform() const;
};

/// "Set velmora Grid": narrows the launcher grid and the workspace bars to the
/// picked folders and workspaces, or to one workspace's apps. This desktop has
/// no named Focus modes, so the user's own automation runs it (over the
/// session bus or the command line); running it with nothing picked shows
/// everything again.
struct VelmoraFocusFilter {
    static QString title();
    static QString description();

    std::optional<QList<FolderEntity>> folders;
    std::optional<QList<WorkspaceEntity>> workspaces;
    /// "Only this workspace's apps".
    std::optional<WorkspaceEntity> only;

    /// The grid filter the picks stand for: no name, the ids in their order.
    GridFilter filter() const;
    /// The one-line summary: "Only <name>", else the picked folders' and
    /// workspaces' names joined with ", ", else "Everything".
    QString displayRepresentation() const;
    /// Makes `filter()` the model's grid filter (an empty one clears it).
    void perform() const;
};

} // namespace velmora
