#include "platform/local/DisplayLoss.h"

#include <QCoreApplication>
#include <QString>
#include <QThread>

#include <X11/Xlib.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace velmora::DisplayLoss {

namespace {

std::function<void()>& lostCall() {
    static std::function<void()> call;
    return call;
}

QtMessageHandler before = nullptr;

bool onMainThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

/// Set by the first break seen: a second one (the quit's own work reaching
/// a connection that broke too) ends the process at once, as Xlib's handler
/// must not return.
std::atomic<bool> ending{false};

[[noreturn]] void end() {
    if (!ending.exchange(true) && onMainThread() && lostCall())
        lostCall()();
    // Elsewhere the main thread may be using what a quit would save: the
    // process ends as it would have, without destroying anything.
    std::fflush(stderr);
    std::_Exit(1);
}

/// Xlib's I/O error handler, for every Xlib connection of the process (the
/// toolkit's own handler would end with `exit(1)`).
int ioError(Display*) {
    std::fputs("velmora: the connection to the display broke\n", stderr);
    end();
}

/// The toolkit says that its connection broke just before its `exit(1)`;
/// it gives no other notice.
void message(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (before)
        before(type, context, text);
    if (type == QtWarningMsg && text.startsWith(QLatin1String("The X11 connection broke")))
        end();
}

/// Does nothing: a write to a connection whose other end is gone then
/// fails (EPIPE) rather than ending the process.
void brokenPipe(int) {}

} // namespace

void watch(std::function<void()> lost) {
    lostCall() = std::move(lost);
    XSetIOErrorHandler(&ioError);
    before = qInstallMessageHandler(&message);
    // A request written to the display after its server went away, before
    // the break was read, raises SIGPIPE, whose default ends the process
    // at once: no saves, and a crash. Caught, the write fails instead and
    // the toolkit and Xlib see the break. A handler rather than ignoring
    // the signal: the programs the launcher starts would inherit an
    // ignored one, while a caught one is theirs again from the start.
    struct sigaction current {};
    if (::sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
        struct sigaction action {};
        action.sa_handler = &brokenPipe;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGPIPE, &action, nullptr);
    }
}

} // namespace velmora::DisplayLoss
