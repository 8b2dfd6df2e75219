#include "support/Wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <csignal>

namespace velmora::test {

bool waitUntil(const std::function<bool()>& condition, int ms) {
    const QDeadlineTimer deadline(ms);
    // Between checks the loop sleeps in the event dispatcher, so that events
    // are handled the moment they come; a few milliseconds bound the delay
    // for conditions no event announces (another process, a worker thread).
    QEventLoop loop;
    QTimer tick;
    tick.setSingleShot(true);
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, &loop, &QEventLoop::quit);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        tick.start();
        loop.exec();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

} // namespace velmora::test
