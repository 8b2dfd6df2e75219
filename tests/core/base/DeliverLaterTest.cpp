#include "core/base/DeliverLater.h"

#include "support/Wait.h"

#include <QCoreApplication>
#include <QPromise>

#include <gtest/gtest.h>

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
