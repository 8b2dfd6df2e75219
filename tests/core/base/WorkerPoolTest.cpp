#include "core/base/WorkerPool.h"

#include <QSemaphore>

#include <gtest/gtest.h>

#include <atomic>

using namespace velmora;

// The quit's end of the workers: what has not started is dropped at once,
// what runs is waited for until the deadline and no longer, and once it has
// ended every pool is idle.
TEST(WorkerPoolTest, EndingDropsWorkNotStartedAndWaitsForRunningWorkUntilTheDeadline) {
    WorkerPool pool;
    pool.setMaxThreadCount(1);
    QSemaphore started;
    QSemaphore go;
    std::atomic<int> ran{0};
    pool.start([&] {
        started.release();
        go.acquire();
        ++ran;
    });
    for (int i = 0; i < 5; ++i)
        pool.start([&] { ++ran; });
    started.acquire();

    EXPECT_FALSE(WorkerPool::endAll(QDeadlineTimer(0)));
    go.release();
    EXPECT_TRUE(WorkerPool::endAll(QDeadlineTimer(QDeadlineTimer::Forever)));
    EXPECT_EQ(ran, 1) << "work queued before the quit ran after it";
    // The pool takes work again afterwards (a test's next case, a late save).
    pool.start([&] { ++ran; });
    pool.waitForDone();
    EXPECT_EQ(ran, 2);
}
