#pragma once

#include <QDeadlineTimer>

#include <memory>
#include <thread>

namespace velmora {

/// Ends the process at a deadline once a quit has saved what it saves: work
/// still running then (a pull reading a large file, a request that
/// trickles, a microphone read), also work waited for by a destructor after
/// `main`, is cut off with the process instead of being waited for. Until
/// `saved` the deadline waits for the saves, however long they take; a quit
/// that finishes first ends normally. One per quit.
class QuitDeadline {
public:
    QuitDeadline();
    /// Stops the watch, unless `keepWatching` was called.
    ~QuitDeadline();
    QuitDeadline(const QuitDeadline&) = delete;
    QuitDeadline& operator=(const QuitDeadline&) = delete;

    /// Starts the watch, `ms` from now; a later call keeps the first deadline.
    void start(int ms);
    /// What the quit saves is saved; the process may end now with `status`.
    void saved(int status);
    /// The time left, forever before `start`.
    QDeadlineTimer deadline() const;
    /// The watch goes on after this object, until the process ends: the
    /// end of `main` and the destructors after it are watched too.
    void keepWatching();
    /// Ends the process at once with the status given to `saved`, output
    /// flushed: the quit has nothing left to do that may not be cut off.
    [[noreturn]] void endNow();

private:
    struct State;
    std::shared_ptr<State> state_;
    std::thread watch_;
};

} // namespace velmora
