/*
 * Runs an Xvfb process for the object's lifetime and polls conditions while the Qt event loop
 * turns. The constructor blocks until the server prints its number or fails; `name_` is set last,
 * so an empty name marks a failed start. The destructor asks the server to end, then kills it if
 * five seconds were not enough.
 */
#include "support/XvfbDisplay.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace velmora::test {

XvfbDisplay::XvfbDisplay(int width, int height) : width_(width), height_(height) {
    // "-displayfd 1": the server picks a free display number and writes it
    // to its standard output once it accepts connections.
    server_.start(QStringLiteral("Xvfb"),
                  {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                   QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(width).arg(height),
                   QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!server_.waitForStarted(10000)) {
        error_ = QStringLiteral("Xvfb did not start: ") + server_.errorString();
        return;
    }
    QByteArray out;
    const QDeadlineTimer deadline(20000);
    // Output can arrive in pieces, so the newline marks the end of the number; "99\n" is trimmed
    // and becomes ":99".
    while (!out.contains('\n') && !deadline.hasExpired() && server_.state() == QProcess::Running) {
        server_.waitForReadyRead(int(deadline.remainingTime()));
        out += server_.readAllStandardOutput();
    }
    const QByteArray number = out.trimmed();
    if (number.isEmpty()) {
        error_ = QStringLiteral("Xvfb gave no display number: ") +
                 QString::fromLocal8Bit(server_.readAllStandardError());
        return;
    }
    name_ = ':' + number;
}

XvfbDisplay::~XvfbDisplay() {
    if (server_.state() == QProcess::NotRunning)
        return;
    server_.terminate();
    if (!server_.waitForFinished(5000)) {
        server_.kill();
        server_.waitForFinished(5000);
    }
}

bool waitUntil(const std::function<bool()>& done, int milliseconds) {
    const QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        // One last call, since the condition may have come true during the final sleep.
        if (deadline.hasExpired())
            return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

} // namespace velmora::test
