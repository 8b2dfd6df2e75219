#pragma once

#include "support/TestSupport.h"

#include <QDBusConnection>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace velmora::test {

/// A private D-Bus session bus for one test: a dbus-daemon of its own that
/// listens in a temporary folder, activates no services and lets every
/// client own any name; started and awaited until it listens (it prints its
/// address only then), and ended with the object. Never the user's bus.
class SessionBus {
public:
    /// Starts the bus; nullptr with `whyNot` set when it did not come up.
    static std::unique_ptr<SessionBus> start(QString* whyNot);
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    /// The bus's address, as in DBUS_SESSION_BUS_ADDRESS.
    QString address() const { return address_; }
    /// A connection of this process to the bus, registered under `name`
    /// (one name per connection) and closed with the bus.
    QDBusConnection connect(const QString& name);
    /// `environment` with this bus as the session bus, for a child process.
    QProcessEnvironment
    environment(QProcessEnvironment environment = QProcessEnvironment::systemEnvironment()) const;

private:
    SessionBus() = default;

    QTemporaryDir dir_;
    qint64 pid_ = -1;
    QString address_;
    QStringList connections_;
};

} // namespace velmora::test

/// Starts `var` (a std::unique_ptr<SessionBus>), or ends the test: when
/// dbus-daemon is missing, as `VELMORA_MISSING` does (a failure in CI, a skip
/// elsewhere); when the bus does not come up, with a failure.
#define VELMORA_START_SESSION_BUS(var)                                                             \
    VELMORA_REQUIRE_PROGRAMS("dbus-daemon");                                                       \
    QString var##WhyNot;                                                                           \
    auto var = ::velmora::test::SessionBus::start(&var##WhyNot);                                   \
    ASSERT_TRUE(var) << "the private session bus did not start: " << var##WhyNot.toStdString()
