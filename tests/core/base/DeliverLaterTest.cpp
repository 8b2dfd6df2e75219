#include "core/base/DeliverLater.h"

#include "support/Wait.h"

#include <QCoreApplication>
#include <QPromise>
#include <QSemaphore>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace velmora;

TEST(DeliverLaterTest, AResultReadyBeforehandArrivesAfterTheCallOnTheEventLoop) {
    QObject receiver;
    QStringList got;
    Later::deliver(QtFuture::makeReadyFuture(QStringList{QStringLiteral("a")}), &receiver,
                   [&](const QStringList& result) { got = result; });
    EXPECT_TRUE(got.isEmpty()) << "handled inside the call";
    ASSERT_TRUE(test::waitUntil([&] { return !got.isEmpty(); }));
    EXPECT_EQ(got, QStringList{QStringLiteral("a")});

    // A result that arrives later from another thread comes the same way.
    QPromise<int> promise;
    int later = 0;
    Later::deliver(promise.future(), &receiver, [&](int result) { later = result; });
    promise.start();
    promise.addResult(7);
    promise.finish();
    ASSERT_TRUE(test::waitUntil([&] { return later == 7; }));
}

TEST(DeliverLaterTest, NothingIsHandledOnceTheReceiverIsGone) {
    auto receiver = std::make_unique<QObject>();
    bool handled = false;
    Later::deliver(QtFuture::makeReadyFuture(1), receiver.get(), [&](int) { handled = true; });
    receiver.reset();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(handled);
}

// Receivers that go while their work runs, at every point of it, as at a
// quit in the middle of a search: nothing is handled for a receiver that is
// gone, nothing crashes, and the answers of receivers still there arrive.
TEST(DeliverLaterTest, WorkThatOutlivesItsReceiverHandsNothingOver) {
    QThreadPool pool;
    pool.setMaxThreadCount(4);
    std::atomic<int> handledForGone{0};
    int handledForLive = 0;
    QObject live;
    constexpr int kRounds = 200;
    for (int i = 0; i < kRounds; ++i) {
        auto gone = std::make_unique<QObject>();
        // The work's own: the round may end before the work has returned.
        const auto go = std::make_shared<QSemaphore>();
        Later::deliver(QtConcurrent::run(&pool,
                                         [go, i] {
                                             if (i % 2)
                                                 go->acquire();
                                             return i;
                                         }),
                       gone.get(), [&](int) { ++handledForGone; });
        Later::deliver(QtConcurrent::run(&pool, [i] { return i; }), &live,
                       [&](int) { ++handledForLive; });
        if (i % 3 == 0)
            QCoreApplication::processEvents();
        gone.reset();
        go->release();
    }
    pool.waitForDone();
    ASSERT_TRUE(test::waitUntil([&] { return handledForLive == kRounds; }));
    EXPECT_EQ(handledForGone, 0);
}

// Work dropped from its pool before it started never finishes its future:
// its receiver is handed nothing and may go at any time.
TEST(DeliverLaterTest, WorkDroppedBeforeItStartsHandsNothingOver) {
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    QSemaphore go;
    QSemaphore started;
    auto receiver = std::make_unique<QObject>();
    bool handled = false;
    bool firstHandled = false;
    Later::deliver(QtConcurrent::run(&pool,
                                     [&] {
                                         started.release();
                                         go.acquire();
                                         return 1;
                                     }),
                   receiver.get(), [&](int) { firstHandled = true; });
    Later::deliver(QtConcurrent::run(&pool, [] { return 2; }), receiver.get(),
                   [&](int) { handled = true; });
    started.acquire();
    pool.clear();
    go.release();
    pool.waitForDone();
    ASSERT_TRUE(test::waitUntil([&] { return firstHandled; }));
    EXPECT_FALSE(handled);
    receiver.reset();
}
