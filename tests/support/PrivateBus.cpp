#include "support/PrivateBus.h"

#include <QCoreApplication>
#include <QDBusPendingCall>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

namespace velmora::test {

std::unique_ptr<PrivateBus> PrivateBus::start(QString* whyNot) {
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) {
        *whyNot = QStringLiteral("dbus-daemon is not installed");
        return nullptr;
    }
    std::unique_ptr<PrivateBus> bus(new PrivateBus);
    if (!bus->folder_.isValid()) {
        *whyNot = QStringLiteral("no temporary folder");
        return nullptr;
    }
    // A configuration of its own: a socket in the temporary folder, anyone of
    // this user may own names and call anything, no services are started.
    const QString config = bus->folder_.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        *whyNot = QStringLiteral("the bus configuration could not be written");
        return nullptr;
    }
    file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
                              "Configuration 1.0//EN\" "
                              "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                              "<busconfig>\n"
                              "  <type>session</type>\n"
                              "  <listen>unix:dir=%1</listen>\n"
                              "  <auth>EXTERNAL</auth>\n"
                              "  <policy context=\"default\">\n"
                              "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                              "    <allow eavesdrop=\"true\"/>\n"
                              "    <allow own=\"*\"/>\n"
                              "  </policy>\n"
                              "</busconfig>\n")
                   .arg(bus->folder_.path().toHtmlEscaped())
                   .toUtf8());
    file.close();

    bus->daemon_ = std::make_unique<QProcess>();
    bus->daemon_->setProcessChannelMode(QProcess::SeparateChannels);
    bus->daemon_->start(daemon, {QStringLiteral("--config-file=") + config,
                                 QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    const QDeadlineTimer deadline(20000);
    QByteArray out;
    while (!out.contains('\n')) {
        if (deadline.hasExpired() || bus->daemon_->state() == QProcess::NotRunning) {
            *whyNot = QStringLiteral("dbus-daemon did not start: ") +
                      QString::fromLocal8Bit(bus->daemon_->readAllStandardError());
            return nullptr;
        }
        bus->daemon_->waitForReadyRead(100);
        out += bus->daemon_->readAllStandardOutput();
    }
    bus->address_ = QString::fromUtf8(out.left(out.indexOf('\n'))).trimmed();
    return bus;
}

void PrivateBus::becomeSessionBus() {
    if (!oldAddress_)
        oldAddress_ = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8());
}

PrivateBus::~PrivateBus() {
    if (oldAddress_) {
        if (oldAddress_->isNull())
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        else
            qputenv("DBUS_SESSION_BUS_ADDRESS", *oldAddress_);
    }
    for (const QString& name : connections_)
        QDBusConnection::disconnectFromBus(name);
    if (daemon_) {
        daemon_->terminate();
        if (!daemon_->waitForFinished(10000))
            daemon_->kill();
        daemon_->waitForFinished(10000);
    }
}

QDBusConnection PrivateBus::connect(const QString& name) {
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
    QDBusPendingCall pending = client.asyncCall(message, 20000);
    const QDeadlineTimer deadline(25000);
    while (!pending.isFinished()) {
        if (deadline.hasExpired())
            return QDBusMessage::createError(QStringLiteral("timeout"), QStringLiteral("no reply"));
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return pending.reply();
}

} // namespace velmora::test
