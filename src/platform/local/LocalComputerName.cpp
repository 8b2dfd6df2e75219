/*
 * Finds a name to show for this computer by falling through three sources: the bus service's
 * pretty name, the machine's host name, then a fixed word. A failure on the bus ends up as an
 * empty string, which is what moves `name` on to the next source, so the result is never empty.
 */
#include "platform/local/LocalComputerName.h"

#include "core/base/Log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSysInfo>
#include <QUuid>

namespace velmora {

namespace {

// Blocks the calling thread for up to `kTimeoutMs`. An unconnected bus gives an empty string
// silently, while an error reply is logged first.
QString prettyName(const QDBusConnection& bus) {
    if (!bus.isConnected())
        return {};
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.hostname1"), QStringLiteral("/org/freedesktop/hostname1"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << QStringLiteral("org.freedesktop.hostname1") << QStringLiteral("PrettyHostname");
    const QDBusMessage reply = bus.call(call, QDBus::Block, LocalComputerName::kTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage)
        qCWarning(logBus, "the computer's name was not read: %s", qPrintable(reply.errorMessage()));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    // Properties.Get wraps its value in a D-Bus variant, so the text is unwrapped from that before
    // it is read.
    return qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toString();
}

} // namespace

LocalComputerName::LocalComputerName(QString busAddress) : busAddress_(std::move(busAddress)) {}

QString LocalComputerName::name() const {
    QString pretty;
    if (busAddress_.isEmpty()) {
        pretty = prettyName(QDBusConnection::systemBus());
    } else {
        // A connection of this call's own, so that calls from several
        // threads never share one.
        const QString connection =
            QStringLiteral("velmora-computer-name-") + QUuid::createUuid().toString();
        pretty = prettyName(QDBusConnection::connectToBus(busAddress_, connection));
        QDBusConnection::disconnectFromBus(connection);
    }
    // Trimming comes before the test, so a name of blanks counts as none.
    pretty = pretty.trimmed();
    if (!pretty.isEmpty())
        return pretty;
    const QString host = QSysInfo::machineHostName().trimmed();
    return host.isEmpty() ? QStringLiteral("Computer") : host;
}

} // namespace velmora
