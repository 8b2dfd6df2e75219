/*
 * Puts one object on the session bus under the app's name. The constructor only builds that object
 * and its three adaptors, so callers can reach nothing until serve() exports the object and then
 * claims the name; the destructor takes both back if serve() succeeded. The two search adaptors
 * work on the single matcher the object holds. A connection for the constructor can come from
 * sessionConnection(), which is static and needs no instance.
 */
#include "intents/SessionBus.h"

#include "intents/DesktopSearch.h"
#include "intents/SessionBusAdaptors.h"

#include <QDBusConnectionInterface>
#include <QDir>
#include <QFileInfo>

namespace velmora {

const QString SessionBus::kService = QStringLiteral("com.zorvane.velmora");
const QString SessionBus::kPath = QStringLiteral("/com/zorvane/velmora");
const QString SessionBus::kIntentsInterface = QStringLiteral("com.zorvane.velmora.Intents");
const QString SessionBus::kErrorNotFound = QStringLiteral("com.zorvane.velmora.Error.NotFound");
const QString SessionBus::kErrorTooLong = QStringLiteral("com.zorvane.velmora.Error.TooLong");

namespace {

/// The exported object: owns the matcher the two search adaptors share.
class BusObject : public QObject {
public:
    explicit BusObject(QObject* parent) : QObject(parent) {}
    // Destroyed before the adaptors, which go as child objects in the base destructor, so an
    // adaptor's destructor must not touch it.
    DesktopSearch search;
};

/// `value` as a value of a D-Bus address: bytes outside the few that may
/// stand as they are are written as "%XX".
QString addressValue(const QString& value) {
    QString out;
    for (const char c : value.toUtf8()) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '/' || c == '.' ||
                           c == '\\' || c == '*';
        if (plain)
            out += QLatin1Char(c);
        else
            out += QStringLiteral("%%%1").arg(uchar(c), 2, 16, QLatin1Char('0'));
    }
    return out;
}

} // namespace

SessionBus::SessionBus(const QDBusConnection& connection, QObject* parent)
    : QObject(parent), connection_(connection) {
    // Has to run before a call is answered: Qt D-Bus can marshal the custom reply structs only
    // once they are registered.
    registerSessionBusTypes();
    auto* object = new BusObject(this);
    new IntentsAdaptor(object, connection_);
    new GnomeSearchProviderAdaptor(object, object->search, connection_);
    new KRunnerAdaptor(object, object->search, connection_);
    object_ = object;
}

SessionBus::~SessionBus() {
    if (registered_) {
        connection_.unregisterService(kService);
        connection_.unregisterObject(kPath);
    }
}

bool SessionBus::serve(QString* error) {
    const auto failed = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (!connection_.isConnected())
        return failed(QStringLiteral("the session bus is not connected: %1")
                          .arg(connection_.lastError().message()));
    // Exported before the name is claimed, so a program that sees the name appear finds the object
    // already there. ExportAdaptors publishes the slots of the adaptors, not those of the object
    // itself.
    if (!connection_.registerObject(kPath, object_, QDBusConnection::ExportAdaptors))
        return failed(
            QStringLiteral("the object %1 could not be exported on the session bus").arg(kPath));
    if (!connection_.registerService(kService)) {
        connection_.unregisterObject(kPath);
        return failed(
            QStringLiteral("another program holds the name %1 on the session bus").arg(kService));
    }
    registered_ = true;
    return true;
}

std::optional<QDBusConnection> SessionBus::sessionConnection() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return QDBusConnection::sessionBus();
    // Without an address the bus library would try to start a bus of its
    // own; only the conventional socket of a running one is used.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return std::nullopt;
    const QString socket = QDir(runtime).filePath(QStringLiteral("bus"));
    if (!QFileInfo(socket).exists())
        return std::nullopt;
    // The connection returned may have failed to open; serve() finds that out through
    // isConnected() and reports the reason.
    return QDBusConnection::connectToBus(QStringLiteral("unix:path=") + addressValue(socket),
                                         QStringLiteral("velmora-session"));
}

} // namespace velmora
