#include "app/QuitOnSignals.h"

#include "app/QuitDeadline.h"
#include "core/base/Log.h"
#include "core/base/UnsavedWork.h"

#include <QSocketNotifier>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <semaphore.h>
#include <sys/socket.h>
#include <unistd.h>

namespace velmora {
namespace {

int pipeFds[2] = {-1, -1};
/// When the first signal arrived, in nanoseconds of the monotonic clock;
/// 0 before it. Lock-free, so the handler may set it.
std::atomic<qint64> firstArrival{0};
static_assert(std::atomic<qint64>::is_always_lock_free);
/// Posted by the handler for the watch (sem_post may be called there); null
/// without a watch.
std::atomic<sem_t*> watchWake{nullptr};
static_assert(std::atomic<sem_t*>::is_always_lock_free);
/// Whether the main thread has taken a quit signal up.
std::atomic<bool> takenUp{false};
/// Whether the watch waits for saves before it may end the process.
std::atomic<bool> waitsForSaves{false};

qint64 monotonicNs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void onSignal(int signalNumber) {
    qint64 none = 0;
    firstArrival.compare_exchange_strong(none, monotonicNs());
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // Only async-signal-safe calls here; a full pipe just drops the byte.
    [[maybe_unused]] const ssize_t n = ::write(pipeFds[0], &byte, 1);
    if (sem_t* wake = watchWake.load())
        ::sem_post(wake);
}

} // namespace

QuitOnSignals::QuitOnSignals(QObject* parent) : QObject(parent) {
    if (pipeFds[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipeFds) != 0)
        return;
    ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
    ::fcntl(pipeFds[1], F_SETFL, O_NONBLOCK);
    notifier_ = new QSocketNotifier(pipeFds[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        while (::read(pipeFds[1], &byte, 1) == 1) {
            // From here the main thread's quit saves and ends the process.
            takenUp = true;
            UnsavedWork::wake();
            emit requested(byte);
        }
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    installed_ = true;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        installed_ = ::sigaction(kSignals[i], &action, &previous_[i]) == 0 && installed_;
}

/// The watch's thread and what it waits on.
struct QuitOnSignals::Watch {
    sem_t arrived{};
    std::mutex lock;
    std::condition_variable wake;
    bool stopped = false;
    std::thread thread;

    bool over() {
        const std::lock_guard guard(lock);
        return stopped || takenUp;
    }
    void run(int afterMs, bool tell);
};

void QuitOnSignals::Watch::run(int afterMs, bool tell) {
    while (::sem_wait(&arrived) != 0)
        if (errno != EINTR)
            return;
    {
        // Until the watch's point after the signal's arrival, or the main
        // thread takes the signal up.
        std::unique_lock wait(lock);
        const qint64 since = std::max<qint64>(0, sinceFirstSignalMs());
        wake.wait_for(wait, std::chrono::milliseconds(std::max<qint64>(0, afterMs - since)),
                      [this] { return stopped || takenUp; });
        if (stopped || takenUp)
            return;
    }
    for (;;) {
        if (const int unsaved = UnsavedWork::count(); unsaved > 0 && !waitsForSaves.exchange(true))
            if (tell)
                std::fprintf(stderr,
                             "velmora: quit: the signal is not taken up %lld ms after it came and "
                             "%d saves wait for the main thread\n",
                             static_cast<long long>(sinceFirstSignalMs()), unsaved);
        const bool none = UnsavedWork::waitUntilNone([this] { return over(); });
        waitsForSaves = false;
        if (!none || over())
            return;
        // A rename in flight lands first; no store marks a change meanwhile.
        const auto held = QuitDeadline::holdOff();
        const bool ended = UnsavedWork::whileNone([tell] {
            if (tell)
                std::fprintf(stderr,
                             "velmora: quit: the signal is not taken up %lld ms after it came and "
                             "nothing is unsaved: the process ends\n",
                             static_cast<long long>(sinceFirstSignalMs()));
            std::fflush(stdout);
            std::fflush(stderr);
            std::_Exit(0);
        });
        // A change was marked between the wait and the look: wait again. A
        // file a store keeps is gone: only the main thread's quit writes it.
        if (!ended && UnsavedWork::count() == 0) {
            if (tell)
                std::fprintf(stderr, "velmora: quit: a saved file is gone; the main thread's quit "
                                     "writes it again\n");
            while (!over())
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return;
        }
    }
}

void QuitOnSignals::watchTakeUp(int afterMs) {
    if (!notifier_ || watch_)
        return;
    watch_ = std::make_unique<Watch>();
    ::sem_init(&watch_->arrived, 0, 0);
    watchWake = &watch_->arrived;
    // A signal that came before the watch was started.
    if (firstArrival != 0)
        ::sem_post(&watch_->arrived);
    // Read now: the category is read on this thread only.
    const bool tell = logQuit().isInfoEnabled();
    watch_->thread =
        std::thread([watch = watch_.get(), afterMs, tell] { watch->run(afterMs, tell); });
}

bool QuitOnSignals::watchWaitsForSaves() {
    return waitsForSaves;
}

QuitOnSignals::~QuitOnSignals() {
    if (!notifier_) // another one owns the pipe
        return;
    if (installed_)
        for (size_t i = 0; i < std::size(kSignals); ++i)
            ::sigaction(kSignals[i], &previous_[i], nullptr);
    if (watch_) {
        watchWake = nullptr;
        {
            const std::lock_guard guard(watch_->lock);
            watch_->stopped = true;
        }
        watch_->wake.notify_all();
        UnsavedWork::wake();
        ::sem_post(&watch_->arrived);
        watch_->thread.join();
        ::sem_destroy(&watch_->arrived);
        watch_.reset();
    }
    delete notifier_;
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    pipeFds[0] = pipeFds[1] = -1;
    firstArrival = 0;
    takenUp = false;
}

qint64 QuitOnSignals::sinceFirstSignalMs() {
    const qint64 arrival = firstArrival;
    if (arrival == 0)
        return -1;
    return std::max<qint64>(0, (monotonicNs() - arrival) / 1000000);
}

} // namespace velmora
