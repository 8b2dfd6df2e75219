#pragma once

#include "support/X11Fixture.h"

#include <QByteArray>
#include <QString>

namespace velmora::test {

/// True in a child run of the test binary on a test display (Qt's X11
/// platform, one per process, so such a test runs in a child of its own).
bool inX11Child();

/// The end of a child run: the exit status (-1 for a crash or a time-out)
/// and the child's output.
struct ChildRun {
    int exitCode = -1;
    QByteArray output;
};

/// Runs the test `name` ("Suite.Test") again in a child of the test binary
/// on `display`, with Qt's X11 platform; gives its status and output.
ChildRun runTestOn(const X11Fixture& display, const QString& name, int ms = 180000);

/// In a child run: holds the display's window manager still (SIGSTOP), as a
/// busy machine may keep it from running for a while, or lets it go on.
/// False when the manager is not known.
bool holdWindowManager(bool held);

} // namespace velmora::test

/// The rest of the test runs in a child on a private X11 display with a
/// window manager: in the parent this starts the display (or skips, as
/// VELMORA_START_X11 does), runs the child and reports its result.
#define VELMORA_RUN_ON_X11_DISPLAY()                                                               \
    if (!::velmora::test::inX11Child()) {                                                          \
        VELMORA_START_X11(x11Display);                                                             \
        const ::testing::TestInfo* childTest =                                                     \
            ::testing::UnitTest::GetInstance()->current_test_info();                               \
        const ::velmora::test::ChildRun childRun = ::velmora::test::runTestOn(                     \
            *x11Display, QString::fromUtf8(childTest->test_suite_name()) + QLatin1Char('.') +      \
                             QString::fromUtf8(childTest->name()));                                \
        EXPECT_EQ(childRun.exitCode, 0) << childRun.output.toStdString();                          \
        return;                                                                                    \
    }
