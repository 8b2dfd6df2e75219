#pragma once

#include "support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>
#include <optional>

namespace velmora::test {

/// A session bus of the test's own: a `dbus-daemon` listening in a temporary
/// folder that activates no services and lets every client own any name;
/// started and awaited until it listens (it prints its address only then),
/// and stopped with the object. Never the user's bus.
class PrivateBus {
public:
    /// Starts the bus; nullptr with `whyNot` set when dbus-daemon is missing
    /// or does not come up.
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

    /// `environment` with this bus as the session bus, for a child process.
    QProcessEnvironment
    environment(QProcessEnvironment environment = QProcessEnvironment::systemEnvironment()) const;

    /// A new connection to the bus under a name of this process's own
    /// (dropped with the bus).
    QDBusConnection connect(const QString& name);

    /// Calls a method over `client` and runs the event loop until the reply
    /// (an error reply included) arrives; an error message with the name
    /// "timeout" when none came within `kWaitMs`.
    static QDBusMessage call(const QDBusConnection& client, const QString& service,
                             const QString& path, const QString& interface, const QString& method,
                             const QList<QVariant>& arguments = {});

private:
    PrivateBus() = default;

    QTemporaryDir folder_;
    qint64 pid_ = -1;
    QString address_;
    QStringList connections_;
    std::optional<QByteArray> oldAddress_;
};

} // namespace velmora::test

/// Starts `var` (a std::unique_ptr<PrivateBus>), or ends the test: when
/// dbus-daemon is missing, as `VELMORA_MISSING` does (a failure in CI, a skip
/// elsewhere); when the bus does not come up, with a failure.
#define VELMORA_START_BUS(var)                                                                     \
    VELMORA_REQUIRE_PROGRAMS("dbus-daemon");                                                       \
    QString var##WhyNot;                                                                           \
    auto var = ::velmora::test::PrivateBus::start(&var##WhyNot);                                   \
    ASSERT_TRUE(var) << "the private session bus did not start: " << var##WhyNot.toStdString()
