#pragma once

namespace velmora {

/// Syncing the board and workspaces through the cloud drive. Minimal
/// stand-in until sync exists: calls are only recorded; nothing is pulled or
/// pushed.
class CloudSync {
public:
    /// Pulls and starts the periodic pull (stand-in: recorded only).
    static void start();
    /// Schedules a push of the board (stand-in: recorded only).
    static void boardChanged();
};

} // namespace velmora
