#pragma once

#include "core/workspaces/Workspace.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

class QTimer;

namespace velmora {

/// Carries out the opening of a workspace on the desk and reads window frames
/// back from it. The session bookkeeping (what opening launched, hid or quit)
/// is the caller's; the runner only acts. All window work goes through
/// `WindowPlacer`. Main thread only.
namespace WorkspaceRunner {

/// Opens the workspace's items in order (apps without activating them,
/// files and links with their default apps), hides or quits the other
/// running regular apps as `others` says (never Finder, this app or a
/// protected app), starts putting the saved window frames back, activates
/// the first app and shows the toast "<name> workspace". A placement chain
/// of an earlier opening stops.
void open(const Workspace& workspace, const QSet<QString>& protectedApps);

/// The window slots of the workspace's running apps: every window wider and
/// taller than 40 points, indexed by its place in the app's window list,
/// with the name of the first screen it overlaps. Empty without trust.
QList<Workspace::WindowSlot> captureWindows(const Workspace& workspace);

/// Stops the running placement chain, if any: its pending slots are dropped.
void cancelPlacement();

/// The pending pass of the running placement chain (0.5 s single-shot), or
/// nullptr when no chain runs. Tests fire it instead of waiting.
QTimer* placementTimer();
/// The generation of the newest placement chain; each chain started or
/// cancelled raises it, and a pass of an older generation does nothing.
quint64 placementGeneration();

/// Interval between placement passes, and how long a chain keeps trying.
inline constexpr int kPlacementIntervalMs = 500;
inline constexpr int kPlacementSeconds = 8;

} // namespace WorkspaceRunner
} // namespace velmora
