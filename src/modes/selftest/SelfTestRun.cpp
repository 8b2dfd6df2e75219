/*
 * Writes the self test's result lines to one stream and counts the failed checks, which decide
 * both the closing line and the exit status. The waiting helpers run a nested event loop, so
 * timers and replies go on while a check waits; they need the application object to exist.
 */
#include "modes/selftest/SelfTestRun.h"

#include "core/base/EscapedText.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace velmora {

SelfTestRun::SelfTestRun(std::FILE* out) : out_(out) {}

void SelfTestRun::print(const QString& line) {
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), out_);
    // Flushed per line, so the results so far survive a later crash.
    std::fflush(out_);
}

void SelfTestRun::check(const QString& name, bool passed, const QString& detail) {
    if (!passed)
        ++failures_;
    QString line = (passed ? QStringLiteral("[PASS] ") : QStringLiteral("[FAIL] ")) + escaped(name);
    if (!detail.isEmpty())
        line += QStringLiteral(": ") + escaped(detail);
    print(line);
}

void SelfTestRun::info(const QString& text) {
    print(QStringLiteral("[INFO] ") + escaped(text));
}

void SelfTestRun::skip(const QString& text) {
    print(QStringLiteral("[SKIP] ") + escaped(text));
}

QString SelfTestRun::finalLine() const {
    return failures_ == 0 ? QStringLiteral("SELFTEST OK")
                          : QStringLiteral("SELFTEST FAILED (%1)").arg(failures_);
}

void SelfTestRun::finish() {
    print(finalLine());
}

int SelfTestRun::exitStatus() const {
    // POSIX hands the parent only the low eight bits: without a cap, 256 failures would read as 0,
    // a success.
    return std::min(failures_, kMaxExitStatus);
}

QString SelfTestRun::escaped(const QString& text) {
    return Text::escapedControls(text);
}

bool SelfTestRun::waitUntil(const std::function<bool()>& done, int ms) {
    const QDeadlineTimer deadline(ms);
    // The condition is tested before the deadline, so one that already holds succeeds even with
    // `ms` 0, and one met during the last 10 ms turn still counts.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Waits the full time, with events handled meanwhile, so state may change under the caller.
void SelfTestRun::pause(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace velmora
