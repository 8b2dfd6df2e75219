// The real program on a test display that goes away under it, as at the end
// of a desktop session.

#include "support/VelmoraProcess.h"
#include "support/X11Fixture.h"

#include <gtest/gtest.h>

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
    EXPECT_NE(output.find("velmora: quit: the process ends"), std::string::npos) << output;
}

} // namespace
} // namespace velmora
