// The real program on a test display that goes away under it, as at the end
// of a desktop session.

#include "platform/local/DisplayLoss.h"
#include "support/QuitLog.h"
#include "support/VelmoraProcess.h"
#include "support/X11Fixture.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <sys/socket.h>
#include <unistd.h>

namespace velmora {
namespace {

using test::VelmoraProcess;
using test::VelmoraUser;

TEST(DisplayLossTest, TheProgramQuitsWithItsSavesWhenItsDisplayGoesAway) {
    VELMORA_START_X11(x);
    VelmoraUser user;
    user.display = x->name();
    user.logQuit = true;
    // Running, with the launcher shown, once it has opened its link.
    VelmoraProcess instance(user, {QStringLiteral("velmora://search?q=ready")});
    ASSERT_TRUE(instance.waitFor("velmora: open velmora://search?q=ready"))
        << instance.output().toStdString();
    // The display server ends; the program's connections to it break.
    x.reset();
    ASSERT_TRUE(instance.waitForExit()) << instance.output().toStdString();
    const std::string output = instance.output().toStdString();
    // Ended by its own quit, with failure: neither by a crash nor left
    // waiting.
    EXPECT_EQ(instance.exitCode(), 1) << output;
    EXPECT_NE(output.find("velmora: quit: the display's connection broke"), std::string::npos)
        << output;
    EXPECT_NE(output.find("velmora: quit: saved"), std::string::npos) << output;
    // The quit's own end, or the deadline's where slow writes took all the
    // quit's time.
    EXPECT_TRUE(output.find("velmora: quit: the process ends") != std::string::npos ||
                test::savesRanToTheDeadline(output))
        << output;
}

// The display's server may go away while a request is on its way to it:
// the write fails, and the program goes on to see the break and quit with
// its saves, rather than ending at once on the signal.
TEST(DisplayLossTest, AWriteToAConnectionWhoseOtherEndIsGoneFails) {
    DisplayLoss::watch([] {});
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    ::close(ends[1]);
    const char byte = 0;
    errno = 0;
    EXPECT_EQ(::write(ends[0], &byte, 1), -1);
    EXPECT_EQ(errno, EPIPE);
    ::close(ends[0]);
}

} // namespace
} // namespace velmora
