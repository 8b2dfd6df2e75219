// Signals reach a process only through a pidfd and only when the process
// still is the one that was listed.

#include "platform/local/Processes.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

using namespace velmora;

TEST(ProcessesTest, ReadsStartTimeAndProgramOfLiveProcessesOnly) {
    EXPECT_GT(Processes::startTime(::getpid()), 0u);
    EXPECT_EQ(Processes::executable(::getpid()), QCoreApplication::applicationFilePath());
    EXPECT_EQ(Processes::startTime(0), 0u);
    EXPECT_EQ(Processes::startTime(-1), 0u);
    EXPECT_EQ(Processes::startTime(std::numeric_limits<int>::max()), 0u);
    EXPECT_TRUE(Processes::executable(std::numeric_limits<int>::max()).isEmpty());
}

TEST(ProcessesTest, SignalsOnlyTheProcessThatStartedWhenListed) {
    QProcess child;
    child.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(child.waitForStarted(test::kWaitMs));
    const qint64 pid = child.processId();
    const quint64 start = Processes::startTime(pid);
    ASSERT_GT(start, 0u);

    // A start time that differs stands for a process that reused the pid.
    EXPECT_FALSE(Processes::signal(pid, start + 1, SIGKILL));
    EXPECT_FALSE(Processes::signal(pid, 0, SIGKILL));
    EXPECT_EQ(child.state(), QProcess::Running);

    EXPECT_TRUE(Processes::signal(pid, start, SIGKILL));
    EXPECT_TRUE(child.waitForFinished(test::kWaitMs));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    // Gone: nothing to signal any more.
    EXPECT_FALSE(Processes::signal(pid, start, SIGKILL));
}
