#include "core/base/WriteFailures.h"

#include "support/CapturedWarnings.h"
#include "support/FakeServices.h"
#include "support/Wait.h"

#include <QSignalSpy>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>

using namespace velmora;
using Kind = WriteFailures::Kind;

TEST(WriteFailuresTest, EachKindIsToldOnceUntilItsWritesWorkAgain) {
    Shared<WriteFailures>::Scope fresh;
    WriteFailures& failures = WriteFailures::shared();
    QSignalSpy told(&failures, &WriteFailures::told);
    test::CapturedWarnings warnings;

    failures.failed(Kind::usage, "usage 1");
    failures.failed(Kind::usage, "usage 2");
    failures.failed(Kind::settings, "settings 1");
    failures.succeeded(Kind::habits); // another kind's success changes nothing
    failures.failed(Kind::usage, "usage 3");
    EXPECT_TRUE(failures.failing(Kind::usage));
    failures.succeeded(Kind::usage);
    EXPECT_FALSE(failures.failing(Kind::usage));
    failures.failed(Kind::usage, "usage 4");

    QStringList texts;
    for (const auto& arguments : told)
        texts << arguments.at(0).toString();
    EXPECT_EQ(texts, QStringList({"usage 1", "settings 1", "usage 4"}));
    // Each told failure is a warning in the area of its kind.
    EXPECT_EQ(warnings.lines, QStringList({"usage 1", "settings 1", "usage 4"}));
    EXPECT_EQ(warnings.categories,
              QStringList({"velmora.usage", "velmora.settings", "velmora.usage"}));
}

TEST(WriteFailuresTest, ARetryRunsOnceAfterAPauseAndAgainOnlyWhenItFailsAgain) {
    Shared<WriteFailures>::Scope fresh;
    WriteFailures& failures = WriteFailures::shared();
    QTimer& timer = failures.retryTimer();
    EXPECT_FALSE(timer.isActive());

    int usageWrites = 0;
    int deskWrites = 0;
    bool diskFull = true;
    std::function<void()> writeUsage = [&] {
        ++usageWrites;
        if (diskFull)
            failures.failed(Kind::usage, "usage", writeUsage);
        else
            failures.succeeded(Kind::usage);
    };
    failures.failed(Kind::usage, "usage", writeUsage);
    failures.failed(Kind::deskHistory, "desk", [&] { ++deskWrites; });
    // A failure without a retry of its own keeps the one waiting.
    failures.failed(Kind::usage, "usage");
    ASSERT_TRUE(timer.isActive());
    EXPECT_TRUE(timer.isSingleShot());
    EXPECT_EQ(timer.interval(), WriteFailures::kRetryMs);
    EXPECT_GE(timer.interval(), 30000) << "no busy retry";

    test::fireTimer(timer);
    EXPECT_EQ(usageWrites, 1);
    EXPECT_EQ(deskWrites, 1);
    // The usage failed again and waits; the desk's retry did not hand in
    // another one and is not run again.
    ASSERT_TRUE(timer.isActive());
    diskFull = false;
    test::fireTimer(timer);
    EXPECT_EQ(usageWrites, 2);
    EXPECT_EQ(deskWrites, 1);
    EXPECT_FALSE(timer.isActive());
    EXPECT_FALSE(failures.failing(Kind::usage));
}

TEST(WriteFailuresTest, AReportFromAnotherThreadArrivesOnTheMainThread) {
    Shared<WriteFailures>::Scope fresh;
    WriteFailures& failures = WriteFailures::shared();
    QThread* toldOn = nullptr;
    QObject::connect(&failures, &WriteFailures::told, &failures,
                     [&] { toldOn = QThread::currentThread(); });
    std::thread writer([] { WriteFailures::report(Kind::deskHistory, "desk"); });
    writer.join();
    ASSERT_TRUE(test::waitUntil([&] { return failures.failing(Kind::deskHistory); }));
    EXPECT_EQ(toldOn, failures.thread());
    std::thread([] { WriteFailures::reportSuccess(Kind::deskHistory); }).join();
    ASSERT_TRUE(test::waitUntil([&] { return !failures.failing(Kind::deskHistory); }));
}
