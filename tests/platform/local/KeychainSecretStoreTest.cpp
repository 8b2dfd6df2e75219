#include "platform/local/KeychainSecretStore.h"

#include "support/PrivateBus.h"
#include "support/TestSupport.h"
#include "support/Wait.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

// GIO's headers name struct members "signals", which Qt defines as a macro.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <optional>

namespace velmora {
namespace {

using Result = SecretStore::Result;

struct Read {
    Result result;
    QByteArray secret;
};

Read read(SecretStore& store, const QString& service) {
    std::optional<Read> answer;
    store.read(service, [&](Result r, const QByteArray& s) { answer = Read{r, s}; });
    if (!velmora::test::waitUntil([&] { return answer.has_value(); }))
        return {Result::failed, "no answer"};
    return *answer;
}

template <typename Call> Result done(Call call) {
    std::optional<Result> answer;
    call([&](Result r) { answer = r; });
    if (!velmora::test::waitUntil([&] { return answer.has_value(); }))
        return Result::failed;
    return *answer;
}

TEST(KeychainSecretStoreTest, SaysSoWithoutAStoreAndKeepsSecretsInTheSecretService) {
    test::TempHome home;
    VELMORA_START_BUS(bus);
    bus->becomeSessionBus();
    struct RuntimeFolder {
        QByteArray old = qgetenv("XDG_RUNTIME_DIR");
        ~RuntimeFolder() { qputenv("XDG_RUNTIME_DIR", old); }
    } runtime;
    qputenv("XDG_RUNTIME_DIR", bus->folder().toUtf8());
    // libsecret talks through GLib's shared session-bus connection, which by
    // default ends the process when its bus goes away: this bus goes with the
    // test.
    // The connection is shared while anybody holds it: this hold keeps it
    // (and its setting) until libsecret holds it too.
    struct Hold {
        GDBusConnection* connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        ~Hold() {
            if (connection)
                g_object_unref(connection);
        }
    } shared;
    ASSERT_TRUE(shared.connection);
    g_dbus_connection_set_exit_on_close(shared.connection, FALSE);
    KeychainSecretStore store;
    const QString service = QStringLiteral("com.zorvane.velmora.test");

    // Nothing on this bus keeps secrets.
    EXPECT_EQ(read(store, service).result, Result::noStore);
    EXPECT_EQ(done([&](auto d) { store.write(service, "token", d); }), Result::noStore);

    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
    if (daemon.isEmpty()) {
        GTEST_SKIP() << "gnome-keyring-daemon is not installed: no Secret Service to keep "
                        "secrets in";
    }
    QProcess keyring;
    keyring.start(daemon, {QStringLiteral("--foreground"), QStringLiteral("--components=secrets"),
                           QStringLiteral("--unlock")});
    ASSERT_TRUE(keyring.waitForStarted(test::kWaitMs));
    keyring.write("test-password");
    keyring.closeWriteChannel();
    // A connection of the test's own: the process's session-bus connection
    // may have been made before the private bus existed.
    QDBusConnection watch = QDBusConnection::connectToBus(bus->address(), QStringLiteral("watch"));
    ASSERT_TRUE(velmora::test::waitUntil([&] {
        return watch.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"));
    }));

    EXPECT_EQ(read(store, service).result, Result::missing);
    EXPECT_EQ(done([&](auto d) { store.write(service, "first", d); }), Result::ok);
    EXPECT_EQ(done([&](auto d) { store.write(service, "second", d); }), Result::ok);
    const Read kept = read(store, service);
    EXPECT_EQ(kept.result, Result::ok);
    EXPECT_EQ(kept.secret, "second");
    EXPECT_EQ(read(store, QStringLiteral("com.zorvane.other")).result, Result::missing);
    EXPECT_EQ(done([&](auto d) { store.remove(service, d); }), Result::ok);
    EXPECT_EQ(read(store, service).result, Result::missing);
    EXPECT_EQ(done([&](auto d) { store.remove(service, d); }), Result::ok);

    QDBusConnection::disconnectFromBus(QStringLiteral("watch"));
    keyring.terminate();
    keyring.waitForFinished(test::kWaitMs);
}

} // namespace
} // namespace velmora
