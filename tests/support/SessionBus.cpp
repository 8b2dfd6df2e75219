/*
 * Brings up a separate dbus-daemon and hands out connections to it. `start` writes a configuration
 * into the temporary folder, spawns the daemon with the write end of a pipe, and blocks until the
 * address comes back through it. That address serves `connect` and `environment`. A start that
 * fails returns null, and the half-built object's destructor clears up whatever exists by then.
 */
#include "support/SessionBus.h"

#include "support/Spawn.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace velmora::test {

std::unique_ptr<SessionBus> SessionBus::start(QString* whyNot) {
    if (const QString missing = missingProgram({"dbus-daemon"}); !missing.isEmpty()) {
        *whyNot = missing;
        return nullptr;
    }
    // Plain `new`, as std::make_unique cannot reach the private constructor.
    std::unique_ptr<SessionBus> bus(new SessionBus);
    if (!bus->dir_.isValid()) {
        *whyNot = QStringLiteral("no temporary folder");
        return nullptr;
    }
    // No service folders: nothing of this machine is ever started on it.
    const QString config = bus->dir_.filePath(QStringLiteral("bus.conf"));
    const QByteArray text =
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig>\n"
        "  <type>session</type>\n"
        "  <listen>unix:dir=" +
        QFile::encodeName(bus->dir_.path()) +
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
    // Close-on-exec keeps both ends out of other programs; spawnQuiet lifts it for the write end
    // in the daemon alone.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        *whyNot = QStringLiteral("no pipe");
        return nullptr;
    }
    // The id is stored before the wait, so a daemon that prints no address is still ended. This
    // process closes its own write end next; otherwise a daemon that dies early would give no end
    // of file, and the read would last until its time limit.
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

SessionBus::~SessionBus() {
    // Connections are closed while the daemon still runs.
    for (const QString& name : std::as_const(connections_))
        QDBusConnection::disconnectFromBus(name);
    // Does nothing for the initial -1, when no daemon was spawned.
    endChild(pid_);
}

QDBusConnection SessionBus::connect(const QString& name) {
    connections_.append(name);
    return QDBusConnection::connectToBus(address_, name);
}

// Works on a copy, replacing a bus address already in it; the caller's environment is unchanged.
QProcessEnvironment SessionBus::environment(QProcessEnvironment environment) const {
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
    return environment;
}

} // namespace velmora::test
