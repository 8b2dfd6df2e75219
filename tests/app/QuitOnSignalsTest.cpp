/*
 * Raises real signals in the test process and checks that they are reported from the event loop,
 * in order, and that the earlier SIGTERM handler returns afterwards.
 */
#include "app/QuitOnSignals.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>

namespace velmora {
namespace {

TEST(QuitOnSignalsTest, InterruptAndTerminateArriveInTheEventLoop) {
    struct sigaction before {};
    ::sigaction(SIGTERM, nullptr, &before);
    {
        QuitOnSignals quit;
        // Without handlers in place, the default action of the signals raised below would end the
        // test process.
        ASSERT_TRUE(quit.installed());
        QSignalSpy spy(&quit, &QuitOnSignals::requested);
        ::raise(SIGTERM);
        ::raise(SIGINT);
        EXPECT_EQ(spy.count(), 0); // nothing runs inside the signal handler
        ASSERT_TRUE(test::waitUntil([&] { return spy.count() >= 2; }));
        EXPECT_EQ(spy.at(0).at(0).toInt(), SIGTERM);
        EXPECT_EQ(spy.at(1).at(0).toInt(), SIGINT);
    }
    // Read only once `quit` is destroyed, at the end of the block.
    struct sigaction after {};
    ::sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

} // namespace
} // namespace velmora
