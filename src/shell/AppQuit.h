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
    /// How long a quit's work may take, from the signal (or the menu's quit)
    /// to the deadline: the session's later SIGKILL must find it gone. The
    /// process needs up to 0.7 s more to end on a loaded machine (each of
    /// its threads must run once more to end, its memory is handed back and
    /// its display connection closed: as long as after a SIGKILL at a load
    /// average of 17 to 20 on 8 cores), and must be gone within a second.
    /// The saves are never cut: the deadline ends the process only once
    /// they are done.
    static constexpr int kQuitMs = 300;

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
    /// After `endWork`: ends the process at once with its status, output
    /// flushed, without taking down the model, the services and the
    /// application object (see AppQuit.cpp).
    [[noreturn]] void end();
    /// The display's connection broke while the event loop ran (the desktop
    /// session ended): the saves, the work until the deadline and the end,
    /// with status 1, from inside the loop. Main thread.
    [[noreturn]] void displayLost();
    const QuitDeadline& deadline() const { return deadline_; }

private:
    QuitDeadline deadline_;
    /// The status the process ends with should the deadline end it once the
    /// saves are done: a broken display's quit fails.
    int status_ = 0;
};

} // namespace velmora
