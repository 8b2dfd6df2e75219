#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace velmora::test {

/// A D-Bus daemon of the test's own, with no activatable services, made the
/// session bus of this process (`DBUS_SESSION_BUS_ADDRESS`) for the scope's
/// length. The real session bus is never touched. Connections a library
/// cached earlier in the process keep their bus: use it before anything in
/// the test connects.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    /// The bus's address; empty when the daemon could not be started.
    const QString& address() const { return address_; }
    /// A folder of the bus's own (mode 0700), fit as `XDG_RUNTIME_DIR`.
    QString folder() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QProcess daemon_;
    QString address_;
    QByteArray oldAddress_;
};

} // namespace velmora::test
