/*
 * Checks that the computer's name is hostnamed's pretty name with outer spaces trimmed, and the
 * machine's host name when the service is absent or its pretty name is empty. The name is read on
 * a worker thread while the test's own thread waits, because the fake service lives on the test's
 * thread and has to answer from there.
 */
#include "platform/local/LocalComputerName.h"

#include "support/FakeHostnamed.h"
#include "support/PrivateBus.h"
#include "support/Wait.h"

#include <QDBusConnection>
#include <QFuture>
#include <QSysInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

namespace velmora {
namespace {

/// The name as a worker reads it (the call waits for the bus).
QString nameOn(const QString& bus) {
    // The bus address is captured by value, since the worker may still be running when the wait
    // below gives up.
    QFuture<QString> name = QtConcurrent::run([bus] { return LocalComputerName(bus).name(); });
    if (!velmora::test::waitUntil([&] { return name.isFinished(); }))
        return QStringLiteral("(no answer)");
    return name.result();
}

TEST(LocalComputerNameTest, ThePrettyHostNameElseTheHostName) {
    VELMORA_START_BUS(bus);
    const QString host = QSysInfo::machineHostName();
    // No hostnamed on the bus.
    EXPECT_EQ(nameOn(bus->address()), host);

    QDBusConnection connection =
        QDBusConnection::connectToBus(bus->address(), QStringLiteral("hostnamed"));
    test::FakeHostnamed hostnamed;
    ASSERT_TRUE(connection.registerObject(QStringLiteral("/org/freedesktop/hostname1"), &hostnamed,
                                          QDBusConnection::ExportAllProperties));
    // The name is claimed after the object is registered, so a caller that finds the service also
    // finds its properties.
    ASSERT_TRUE(connection.registerService(QStringLiteral("org.freedesktop.hostname1")));
    hostnamed.pretty = QStringLiteral("  Dana’s laptop ");
    EXPECT_EQ(nameOn(bus->address()), QStringLiteral("Dana’s laptop"));
    hostnamed.pretty.clear();
    EXPECT_EQ(nameOn(bus->address()), host);
    connection.unregisterObject(QStringLiteral("/org/freedesktop/hostname1"));
    QDBusConnection::disconnectFromBus(QStringLiteral("hostnamed"));
}

} // namespace
} // namespace velmora
