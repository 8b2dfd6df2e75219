#pragma once

#include "app/QuitDeadline.h"

namespace velmora {

/// The app's quit, the same whether a signal, the menu or the session asked
/// for it: the saves the app promises at quit, then the work still running
/// on the workers, waited for until the deadline and no longer. Each step
/// leaves an info line in `velmora.quit` ("velmora: quit: ..."), in the
/// order it happens, so that a quit can be followed from outside. One per
/// process; main thread.
class AppQuit {
public:
    /// How long a quit may take, from the signal (or the menu's quit) to the
    /// end of the process: the session's later SIGKILL must find it gone.
    static constexpr int kQuitMs = 900;

    /// A quit signal came: the deadline starts, counted from the signal's
    /// arrival, any open dialog closes with its cancel answer and every event
    /// loop ends.
    void signalled(int number);
    /// The event loop is ending (the application's `aboutToQuit`): starts the
    /// deadline when no signal did, and saves the usage counts, the
    /// workspaces, the settings, the launch and habit logs and the desk
    /// snapshots still on their writer. A save that fails is told in its
    /// own area and left for the next start; nothing is written half.
    void save();
    /// After the event loop returned `status`: drops the work no worker has
    /// started and waits for the running work until the deadline. Work that
    /// has not ended by then ends with the process, at once.
    void endWork(int status);
    /// Once the model and the surfaces are gone: ends the services made on
    /// first use that own workers or windows while the application object
    /// they use is still there, and hands the rest of the process (the end
    /// of `main` and the destructors after it) to the deadline's watch.
    void endServices();
    const QuitDeadline& deadline() const { return deadline_; }

private:
    QuitDeadline deadline_;
};

} // namespace velmora
