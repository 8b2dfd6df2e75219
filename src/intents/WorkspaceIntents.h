#pragma once

#include "core/workspaces/WorkspaceEntity.h"
#include "core/workspaces/WorkspaceSession.h"

#include <QString>

#include <optional>

namespace velmora {

// The workspace actions other programs start: each is a small value made with
// its defaults and filled in, whose `perform()` runs on the main thread and
// acts only through the app model and the launcher. They report nothing: a
// workspace that no longer exists is ignored.

/// "Open Workspace": opens the workspace without a time limit.
struct OpenWorkspaceIntent {
    static QString title();
    /// "Workspace", required; nothing happens while it is unset.
    std::optional<WorkspaceEntity> workspace;
    void perform() const;
};

/// "Start Focus Session": opens the workspace as a timed focus session.
struct StartFocusSessionIntent {
    static QString title();
    std::optional<WorkspaceEntity> workspace;
    /// "Minutes", 25 unless chosen; held to 1...600 when the session starts.
    int minutes = WorkspaceSession::kDefaultMinutes;
    void perform() const;
};

/// "Close Workspace": ends the open workspace with its closing toast.
struct CloseWorkspaceIntent {
    static QString title();
    void perform() const;
};

/// "Show velmora": opens the launcher.
struct ShowGridIntent {
    static QString title();
    void perform() const;
};

} // namespace velmora
