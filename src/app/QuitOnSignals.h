#pragma once

#include <QObject>

#include <csignal>
#include <iterator>
#include <memory>

class QSocketNotifier;

namespace velmora {

/// Turns SIGINT, SIGTERM, SIGHUP (the terminal closed) and SIGQUIT into a
/// normal quit, which saves what is saved at quit: the signal handler only
/// writes to a pipe, and `requested` is emitted from the event loop, where
/// quitting can run the usual quit sequence. Restores the previous handlers
/// when destroyed. One at a time.
class QuitOnSignals : public QObject {
    Q_OBJECT
public:
    explicit QuitOnSignals(QObject* parent = nullptr);
    ~QuitOnSignals() override;

    /// False when the handlers could not be installed.
    bool installed() const { return installed_; }
    /// The time since the first quit signal arrived (when the handler ran,
    /// however late the event loop takes it up), in milliseconds; -1 before
    /// it.
    static qint64 sinceFirstSignalMs();

    /// How long after a quit signal's arrival the watch looks whether the
    /// main thread has taken it up.
    static constexpr int kWatchMs = 150;
    /// Starts a watch on a thread of its own for a main thread too busy to
    /// take a quit signal up (start-up work on a loaded machine, a long
    /// slot): `afterMs` after the signal came, it ends the process with
    /// success once nothing is unsaved (`UnsavedWork`), and leaves the quit
    /// to the main thread as soon as the main thread takes the signal up.
    /// While something is unsaved it only waits: nothing but the main
    /// thread writes what it holds. Once; ends with this object.
    void watchTakeUp(int afterMs = kWatchMs);
    /// Whether the watch is waiting for saves before it may end the process
    /// (for the quit's log and tests); any thread.
    static bool watchWaitsForSaves();

signals:
    void requested(int signalNumber);

private:
    struct Watch;
    QSocketNotifier* notifier_ = nullptr;
    std::unique_ptr<Watch> watch_;
    bool installed_ = false;
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
    struct sigaction previous_[std::size(kSignals)]{};
};

} // namespace velmora
