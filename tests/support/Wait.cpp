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

bool processStopped(qint64 pid) {
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    const QStringList threads = QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (threads.isEmpty())
        return false;
    for (const QString& thread : threads) {
        QFile stat(tasks + QLatin1Char('/') + thread + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        // "tid (name) S ...": the state follows the name, which may hold
        // spaces and parentheses of its own.
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        if (close < 0 || close + 2 >= line.size())
            return false;
        const char state = line.at(close + 2);
        if (state != 'T' && state != 't')
            return false;
    }
    return true;
}

bool stopProcess(qint64 pid, int ms) {
    if (pid <= 0 || ::kill(static_cast<pid_t>(pid), SIGSTOP) != 0)
        return false;
    return waitUntil([pid] { return processStopped(pid); }, ms);
}

} // namespace velmora::test
