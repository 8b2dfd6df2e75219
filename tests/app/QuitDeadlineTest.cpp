#include "app/QuitDeadline.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <future>

namespace velmora {
namespace {

// Work that does not end by the deadline (here the whole main thread,
// blocked for good) ends with the process, with the quit's status, once
// the saves are done; not before.
TEST(QuitDeadlineTest, WorkStillRunningAtTheDeadlineEndsWithTheProcessOnceSaved) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QuitDeadline deadline;
            deadline.start(0);
            // Had the deadline not waited for the saves, the status would be 0.
            std::fputs("saved\n", stderr);
            deadline.saved(3);
            std::promise<void>().get_future().wait();
        },
        ::testing::ExitedWithCode(3), "saved");

    // A quit that ends first ends normally: the watch goes with it.
    {
        QuitDeadline deadline;
        deadline.start(60000);
        deadline.saved(4);
    }
    SUCCEED();
}

} // namespace
} // namespace velmora
