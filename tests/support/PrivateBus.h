#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>
#include <optional>

class QProcess;

namespace velmora::test {

/// A session bus of the test's own: a `dbus-daemon` listening in a temporary
/// folder, started and awaited until it prints its address, and stopped with
/// the object. Never the user's bus.
class PrivateBus {
public:
    /// Starts the bus; nullptr with `whyNot` set when dbus-daemon is missing
    /// or does not come up in time.
    static std::unique_ptr<PrivateBus> start(QString* whyNot);
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    /// The address, as DBUS_SESSION_BUS_ADDRESS holds it.
    const QString& address() const { return address_; }
    /// The bus's own folder (mode 0700), fit as `XDG_RUNTIME_DIR`.
    QString folder() const { return folder_.path(); }

    /// Makes this bus the session bus of the process
    /// (`DBUS_SESSION_BUS_ADDRESS`) until the bus ends. Connections a library
    /// cached earlier in the process keep their bus: call it before anything
    /// in the test connects.
    void becomeSessionBus();

    /// A new connection to the bus under a name of this process's own
    /// (dropped with the bus).
    QDBusConnection connect(const QString& name);

    /// Calls a method over `client` and runs the event loop until the reply
    /// (an error reply included) arrives; an error message with the name
    /// "timeout" after 20 s.
    static QDBusMessage call(const QDBusConnection& client, const QString& service,
                             const QString& path, const QString& interface, const QString& method,
                             const QList<QVariant>& arguments = {});

private:
    PrivateBus() = default;

    QTemporaryDir folder_;
    std::unique_ptr<QProcess> daemon_;
    QString address_;
    QStringList connections_;
    std::optional<QByteArray> oldAddress_;
};

} // namespace velmora::test

/// Starts `var` (a std::unique_ptr<PrivateBus>), or ends the test: in CI a
/// missing bus is a failure, elsewhere a skip.
#define VELMORA_START_BUS(var)                                                                     \
    QString var##WhyNot;                                                                           \
    auto var = ::velmora::test::PrivateBus::start(&var##WhyNot);                                   \
    if (!var) {                                                                                    \
        if (!qEnvironmentVariableIsEmpty("CI"))                                                    \
            FAIL() << "private session bus unavailable in CI: " << var##WhyNot.toStdString();      \
        GTEST_SKIP() << "private session bus unavailable: " << var##WhyNot.toStdString();          \
    }
