#pragma once

#include "core/ask/AskPlan.h"
#include "core/workspaces/Workspace.h"

#include <QList>

namespace velmora::WindowTiling {

/// The window frames of an arrangement for the first `count` apps inside
/// `in` (the usable screen area, top-left origin), at most four, in the order
/// the apps receive them. `gap` is both the margin to the edges and the
/// spacing between frames. No clamping: a rect too small for the gaps gives
/// frames of zero or negative size.
QList<Workspace::Rect> frames(AskPlan::Arrangement arrangement, int count,
                              const Workspace::Rect& in, double gap);

} // namespace velmora::WindowTiling
