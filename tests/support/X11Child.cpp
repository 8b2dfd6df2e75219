/*
 * Runs a single test again in a child process of the same test binary, attached to a private X
 * display. Two environment variables carry what the child must know: that it is the child, and the
 * pid of the window manager it may hold still.
 */
#include "support/X11Child.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>

namespace velmora::test {

namespace {
constexpr char kChildVariable[] = "VELMORA_TEST_X11_CHILD";
constexpr char kManagerVariable[] = "VELMORA_TEST_X11_MANAGER";
} // namespace

bool inX11Child() {
    return qEnvironmentVariableIsSet(kChildVariable);
}

ChildRun runTestOn(const X11Fixture& display, const QString& name, int ms) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display.name()));
    env.insert(QString::fromLatin1(kManagerVariable), QString::number(display.windowManagerPid()));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The filter limits the child to the one named test, and inX11Child() is true there, which
    // keeps it from starting a further child.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=") + name});
    ChildRun run;
    if (!child.waitForFinished(ms)) {
        child.kill();
        child.waitForFinished(10000);
        run.output = child.readAll() + "\n(the child run did not end in time)";
        return run;
    }
    run.output = child.readAll();
    // After a crash the exit code stays at its initial -1.
    if (child.exitStatus() == QProcess::NormalExit)
        run.exitCode = child.exitCode();
    return run;
}

bool holdWindowManager(bool held) {
    const int pid = qEnvironmentVariableIntValue(kManagerVariable);
    // An unset variable reads as 0 and a manager that was not running as -1. Neither may reach
    // kill, where such values address whole groups of processes.
    return pid > 0 && ::kill(pid_t(pid), held ? SIGSTOP : SIGCONT) == 0;
}

} // namespace velmora::test
