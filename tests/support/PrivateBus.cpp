/*
 * Runs a `dbus-daemon` for a test and ties it to the life of an object. `start` writes a
 * configuration, spawns the daemon and reads its address from a pipe; connections and environments
 * are then made from that address. The destructor restores the environment variable and drops the
 * connections before it ends the daemon.
 */
#include "support/PrivateBus.h"

#include "support/Spawn.h"
#include "support/Wait.h"

#include <QDBusPendingCall>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace velmora::test {

std::unique_ptr<PrivateBus> PrivateBus::start(QString* whyNot) {
    if (const QString missing = missingProgram({"dbus-daemon"}); !missing.isEmpty()) {
        *whyNot = missing;
        return nullptr;
    }
    // The constructor is private, so `std::make_unique` could not call it. Every early return
    // below destroys the object and its temporary folder with it.
    std::unique_ptr<PrivateBus> bus(new PrivateBus);
    if (!bus->folder_.isValid()) {
        *whyNot = QStringLiteral("no temporary folder");
        return nullptr;
    }
    // A configuration of its own: a socket in the temporary folder, anyone of
    // this user may own names and call anything, no services are started.
    const QString config = bus->folder_.filePath(QStringLiteral("bus.conf"));
    // The folder's path is escaped because it stands in XML, where a bare ampersand would break
    // the file.
    const QByteArray text =
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig>\n"
        "  <type>session</type>\n"
        "  <listen>unix:dir=" +
        bus->folder_.path().toHtmlEscaped().toUtf8() +
        "</listen>\n"
        "  <auth>EXTERNAL</auth>\n"
        "  <policy context=\"default\">\n"
        "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
        "    <allow eavesdrop=\"true\"/>\n"
        "    <allow own=\"*\"/>\n"
        "  </policy>\n"
        "</busconfig>\n";
    if (!writeFile(config, text)) {
        *whyNot = QStringLiteral("cannot write %1").arg(config);
        return nullptr;
    }
    int fds[2];
    // Close-on-exec keeps both ends out of other programs started meanwhile; a stray copy of the
    // write end would hide the end of file if the daemon died.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        *whyNot = QStringLiteral("no pipe");
        return nullptr;
    }
    // Without forking, the daemon keeps the process ID stored here, which the destructor needs. It
    // prints its address to the descriptor named by number: a write end of 7 gives
    // "--print-address=7". This process then closes its own copy, so a daemon that exits early
    // shows as end of file.
    bus->pid_ = spawnQuiet({"dbus-daemon", "--nofork", "--nopidfile",
                            "--config-file=" + QFile::encodeName(config),
                            "--print-address=" + QByteArray::number(fds[1])},
                           {}, fds[1]);
    ::close(fds[1]);
    // The address is printed once the bus listens.
    const std::optional<QByteArray> address = readLine(fds[0]);
    ::close(fds[0]);
    if (!address || address->isEmpty()) {
        *whyNot = QStringLiteral("dbus-daemon printed no address");
        return nullptr;
    }
    bus->address_ = QString::fromUtf8(*address);
    return bus;
}

PrivateBus::~PrivateBus() {
    // Three cases: no value means `becomeSessionBus` was not called and the variable stays as it
    // is; a null value means it was unset before; anything else, even an empty value, is put back.
    if (oldAddress_) {
        if (oldAddress_->isNull())
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        else
            qputenv("DBUS_SESSION_BUS_ADDRESS", *oldAddress_);
    }
    for (const QString& name : std::as_const(connections_))
        QDBusConnection::disconnectFromBus(name);
    endChild(pid_);
}

void PrivateBus::becomeSessionBus() {
    // Saved only once, or a second call would take this bus's own address for the old one.
    if (!oldAddress_)
        oldAddress_ = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8());
}

// Works on a copy, so the process's own environment stays unchanged, unlike with
// `becomeSessionBus`.
QProcessEnvironment PrivateBus::environment(QProcessEnvironment environment) const {
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
    return environment;
}

QDBusConnection PrivateBus::connect(const QString& name) {
    // Qt keeps connection names for the whole process and returns the existing connection for a
    // name in use. The object's address keeps two buses apart: "app" at 0x1f becomes "app-1f". The
    // same name asked twice of one bus gives the same connection.
    const QString unique = name + QLatin1Char('-') + QString::number(quintptr(this), 16);
    connections_.append(unique);
    return QDBusConnection::connectToBus(address_, unique);
}

QDBusMessage PrivateBus::call(const QDBusConnection& client, const QString& service,
                              const QString& path, const QString& interface, const QString& method,
                              const QList<QVariant>& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    // The app answers on this thread: wait with the event loop running.
    QDBusPendingCall pending = client.asyncCall(message, kWaitMs);
    // Silence becomes an error message too, so a caller can check the message type alone.
    if (!waitUntil([&] { return pending.isFinished(); }))
        return QDBusMessage::createError(QStringLiteral("timeout"), QStringLiteral("no reply"));
    return pending.reply();
}

} // namespace velmora::test
