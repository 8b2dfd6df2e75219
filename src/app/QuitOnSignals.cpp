#include "app/QuitOnSignals.h"

#include <QSocketNotifier>

#include <algorithm>
#include <atomic>
#include <ctime>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace velmora {
namespace {

int pipeFds[2] = {-1, -1};
/// When the first signal arrived, in nanoseconds of the monotonic clock;
/// 0 before it. Lock-free, so the handler may set it.
std::atomic<qint64> firstArrival{0};
static_assert(std::atomic<qint64>::is_always_lock_free);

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
        while (::read(pipeFds[1], &byte, 1) == 1)
            emit requested(byte);
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    installed_ = true;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        installed_ = ::sigaction(kSignals[i], &action, &previous_[i]) == 0 && installed_;
}

QuitOnSignals::~QuitOnSignals() {
    if (!notifier_) // another one owns the pipe
        return;
    if (installed_)
        for (size_t i = 0; i < std::size(kSignals); ++i)
            ::sigaction(kSignals[i], &previous_[i], nullptr);
    delete notifier_;
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    pipeFds[0] = pipeFds[1] = -1;
    firstArrival = 0;
}

qint64 QuitOnSignals::sinceFirstSignalMs() {
    const qint64 arrival = firstArrival;
    if (arrival == 0)
        return -1;
    return std::max<qint64>(0, (monotonicNs() - arrival) / 1000000);
}

} // namespace velmora
