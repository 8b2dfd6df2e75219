// The helpers tests wait with: conditions on the event loop, a line from a
// server, a private session bus.

#include "support/Wait.h"
#include "support/PrivateBus.h"
#include "support/Spawn.h"

#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

#include <unistd.h>

using namespace velmora::test;

TEST(WaitTest, WaitsOnTheEventLoopUntilTheConditionOrTheDeadline) {
    // Holds already: no wait at all, even with no time left.
    EXPECT_TRUE(waitUntil([] { return true; }, 0));

    // Timers and queued calls run while it waits.
    bool fired = false;
    QTimer::singleShot(20, [&] { fired = true; });
    int queued = 0;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { ++queued; }, Qt::QueuedConnection);
    EXPECT_TRUE(waitUntil([&] { return fired; }));
    EXPECT_EQ(queued, 1);

    // A condition that never holds gives false once the deadline passed.
    const QDeadlineTimer deadline(50);
    EXPECT_FALSE(waitUntil([] { return false; }, 50));
    EXPECT_TRUE(deadline.hasExpired());
}

TEST(WaitTest, ALineIsReadWholeOrNotAtAll) {
    struct Case {
        const char* written;
        bool closed;
        std::optional<QByteArray> line;
    };
    const Case cases[] = {
        {"7\nrest", false, QByteArray("7")},
        {"12", false, std::nullopt}, // no newline before the deadline
        {"12", true, std::nullopt},  // ended without a newline
        {"", true, std::nullopt},
    };
    for (const Case& c : cases) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const auto size = static_cast<ssize_t>(std::strlen(c.written));
        ASSERT_EQ(::write(fds[1], c.written, size_t(size)), size);
        if (c.closed)
            ::close(fds[1]);
        EXPECT_EQ(readLine(fds[0], 50), c.line) << c.written;
        if (!c.closed)
            ::close(fds[1]);
        ::close(fds[0]);
    }
}

TEST(WaitTest, APrivateSessionBusCarriesNamesBetweenItsClients) {
    QString address;
    {
        VELMORA_START_BUS(bus);
        address = bus->address();
        EXPECT_TRUE(address.startsWith(QStringLiteral("unix:"))) << address.toStdString();
        EXPECT_NE(address.toUtf8(), qgetenv("DBUS_SESSION_BUS_ADDRESS"));

        QDBusConnection owner = bus->connect(QStringLiteral("owner"));
        QDBusConnection other = bus->connect(QStringLiteral("other"));
        ASSERT_TRUE(owner.isConnected()) << owner.lastError().message().toStdString();
        ASSERT_TRUE(owner.registerService(QStringLiteral("org.example.Velmora.Test")));
        EXPECT_TRUE(
            other.interface()->isServiceRegistered(QStringLiteral("org.example.Velmora.Test")));

        // A child process finds the same bus.
        QProcess child;
        child.setProcessEnvironment(bus->environment());
        child.start(QStringLiteral("sh"),
                    {QStringLiteral("-c"), QStringLiteral("echo \"$DBUS_SESSION_BUS_ADDRESS\"")});
        ASSERT_TRUE(child.waitForFinished(kWaitMs));
        EXPECT_EQ(child.readAllStandardOutput().trimmed(), address.toUtf8());
    }
    // Gone with the object.
    EXPECT_FALSE(QDBusConnection::connectToBus(address, QStringLiteral("after")).isConnected());
    QDBusConnection::disconnectFromBus(QStringLiteral("after"));
}
