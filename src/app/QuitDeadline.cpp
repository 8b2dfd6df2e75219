#include "app/QuitDeadline.h"

#include "app/QuitOnSignals.h"
#include "core/base/Log.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace velmora {

namespace {

/// Held by writes that must land together; the process never ends in their
/// middle.
std::mutex& heldOff() {
    static auto* held = new std::mutex; // never destroyed: held until _Exit
    return *held;
}

} // namespace

/// Shared with the watch, which may outlive the object.
struct QuitDeadline::State {
    std::mutex lock;
    std::condition_variable wake;
    QDeadlineTimer deadline{QDeadlineTimer::Forever};
    bool saved = false;
    bool stopped = false;
    int status = 0;
    /// Whether the watch says when it ends the process ("velmora.quit").
    bool tell = false;

    [[noreturn]] void endNow() {
        int code = 0;
        {
            const std::lock_guard guard(lock);
            code = status;
        }
        std::fflush(stdout);
        std::fflush(stderr);
        // Writes that must land together finish first; the lock is never
        // let go.
        heldOff().lock();
        std::_Exit(code);
    }
};

QuitDeadline::QuitDeadline() : state_(std::make_shared<State>()) {}

QuitDeadline::~QuitDeadline() {
    if (!watch_.joinable())
        return;
    {
        const std::lock_guard guard(state_->lock);
        state_->stopped = true;
    }
    state_->wake.notify_all();
    watch_.join();
}

void QuitDeadline::start(int ms) {
    const std::lock_guard guard(state_->lock);
    if (watch_.joinable())
        return;
    state_->deadline = QDeadlineTimer(ms);
    // Read now: the category may be gone when the watch ends the process
    // from the destructors after `main`.
    state_->tell = logQuit().isInfoEnabled();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    watch_ = std::thread([state = state_, until] {
        std::unique_lock wait(state->lock);
        state->wake.wait_until(wait, until, [&state] { return state->stopped; });
        state->wake.wait(wait, [&state] { return state->stopped || state->saved; });
        if (state->stopped)
            return;
        const bool tell = state->tell;
        wait.unlock();
        if (tell)
            std::fprintf(stderr,
                         "velmora: quit: the deadline ends the process (%lld ms after the "
                         "signal)\n",
                         static_cast<long long>(QuitOnSignals::sinceFirstSignalMs()));
        state->endNow();
    });
}

void QuitDeadline::saved(int status) {
    {
        const std::lock_guard guard(state_->lock);
        state_->saved = true;
        state_->status = status;
    }
    state_->wake.notify_all();
}

QDeadlineTimer QuitDeadline::deadline() const {
    const std::lock_guard guard(state_->lock);
    return state_->deadline;
}

void QuitDeadline::endNow() {
    state_->endNow();
}

std::unique_lock<std::mutex> QuitDeadline::holdOff() {
    return std::unique_lock(heldOff());
}

} // namespace velmora
