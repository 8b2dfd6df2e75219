#pragma once

#include <QDeadlineTimer>

#include <memory>
#include <mutex>
#include <thread>

namespace velmora {

/// Ends the process at a deadline once a quit has saved what it saves: work
/// still running then (a pull reading a large file, a request that
/// trickles, a microphone read) is cut off with the process instead of being
/// waited for. Until
/// `saved` the deadline waits for the saves, however long they take; a quit
/// that finishes first ends normally. One per quit.
class QuitDeadline {
public:
    QuitDeadline();
    /// Stops the watch.
    ~QuitDeadline();
    QuitDeadline(const QuitDeadline&) = delete;
    QuitDeadline& operator=(const QuitDeadline&) = delete;

    /// Starts the watch, `ms` from now; a later call keeps the first deadline.
    void start(int ms);
    /// What the quit saves is saved; the process may end now with `status`.
    void saved(int status);
    /// The time left, forever before `start`.
    QDeadlineTimer deadline() const;
    /// Ends the process at once with the status given to `saved`, output
    /// flushed: the quit has nothing left to do that may not be cut off.
    [[noreturn]] void endNow();

    /// Keeps any deadline from ending the process while it lives: a few
    /// writes that must land together (renames of files written whole
    /// before), so that a quit leaves all of them or none. Hold it for
    /// milliseconds only; any thread.
    static std::unique_lock<std::mutex> holdOff();

private:
    struct State;
    std::shared_ptr<State> state_;
    std::thread watch_;
};

} // namespace velmora
