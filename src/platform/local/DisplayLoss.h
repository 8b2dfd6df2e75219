#pragma once

#include <functional>

namespace velmora::DisplayLoss {

/// Calls `lost` on the main thread when the connection to the X display
/// breaks (the desktop session ended, or its display server went away),
/// ahead of the end the toolkit and Xlib give the process then: both call
/// `exit(1)` from inside the event loop, which runs the destructors of the
/// process's statics under an application object that still lives, so that
/// the quit's saves are skipped and the shared views, destroyed after the
/// toolkit's own state, crash the process. `lost` must not return: it ends
/// the process. A break first seen on another thread ends the process at
/// once with status 1, without the destructors.
///
/// Installs process-wide handlers (Xlib's I/O error handler, a message
/// handler that passes every message on to the one before it, and one for
/// SIGPIPE, unless another is set, so that a write to a connection whose
/// other end is gone fails rather than ends the process): once, after the
/// application object is made. Elsewhere than on X11 only the last of them
/// changes what runs.
void watch(std::function<void()> lost);

} // namespace velmora::DisplayLoss
