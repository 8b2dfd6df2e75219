#pragma once

#include "core/base/Shared.h"
#include "core/workspaces/Workspace.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace velmora {

/// What the model asks of the desk when it opens, closes or snapshots a
/// workspace, and waits for: the desk recorded before an opening, the
/// workspace's items run, the windows' placement stopped, and what is open
/// now. The session bookkeeping stays the model's; the desk only acts and
/// reads. The shell installs the app's runner, placer and desk recorder; a
/// test installs a recording or refusing stand-in with `WorkspaceDeskScope`.
/// Main thread only.
class WorkspaceDesk {
public:
    virtual ~WorkspaceDesk() = default;

    /// The installed desk; throws std::logic_error when none is (a wiring
    /// fault).
    static WorkspaceDesk& installed() { return Shared<WorkspaceDesk>::get(); }

    /// Records the desk as it is before a workspace opens (unless the desk
    /// history is off).
    virtual void recordBeforeOpening() = 0;
    /// Opens the workspace's items and sets the other apps aside as it says,
    /// leaving `protectedApps` alone, and puts its windows back.
    virtual void run(const Workspace& workspace, const QSet<QString>& protectedApps) = 0;
    /// Stops putting windows back for an opening still doing so.
    virtual void cancelPlacement() = 0;
    /// The folders the file manager shows, in its window order.
    virtual QStringList fileManagerFolders() = 0;
    /// The web pages open in the running browsers.
    virtual QStringList browserTabs() = 0;
    /// The window slots of the workspace's running apps; empty when this
    /// app may not read and place windows (nothing is asked of the user).
    virtual QList<Workspace::WindowSlot> captureWindows(const Workspace& workspace) = 0;
};

/// Installs a desk for the lifetime of the scope.
using WorkspaceDeskScope = Shared<WorkspaceDesk>::Scope;

} // namespace velmora
