/*
 * Collects the folders open in the file manager and the tabs open in Firefox. For folders, a
 * replaceable function fetches the raw window map, from the session bus by default, and folders()
 * turns it into a list of distinct local paths. A failure on the way, be it no bus, no running
 * file manager or an unexpected reply, ends as an empty list, so callers can't tell it from
 * nothing being open. Nothing is cached between calls.
 */
#include "platform/local/LocalOpenLocations.h"

#include "core/base/Log.h"
#include "core/host/SystemLocations.h"
#include "platform/Platform.h"
#include "platform/local/FirefoxSession.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSet>
#include <QUrl>

namespace velmora {

namespace {

const QString kService = QStringLiteral("org.freedesktop.FileManager1");

std::optional<LocalOpenLocations::Answer> askSessionBus() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return std::nullopt;
    // Only a file manager that runs is asked: calling an unowned name would
    // have the bus start one.
    if (!bus.interface()->isServiceRegistered(kService).value())
        return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(
        kService, QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << kService << QStringLiteral("OpenWindowsWithLocations");
    // Blocks the calling thread until the file manager answers, for two seconds at most.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 2000);
    if (reply.type() == QDBusMessage::ErrorMessage)
        qCWarning(logBus, "the file manager's open folders were not read: %s",
                  qPrintable(reply.errorMessage()));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    // Get wraps the property in a variant. Qt leaves a container type it has no ready conversion
    // for as a QDBusArgument, while a plain value such as a string is no such argument and is
    // turned away here.
    const QVariant value = reply.arguments().constFirst().value<QDBusVariant>().variant();
    if (!value.canConvert<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument argument = value.value<QDBusArgument>();
    // The signature is checked before reading, since extraction relies on the data being a map
    // from strings to string lists.
    if (argument.currentSignature() != QLatin1String("a{sas}"))
        return std::nullopt;
    LocalOpenLocations::Answer answer;
    argument >> answer;
    return answer;
}

} // namespace

LocalOpenLocations::LocalOpenLocations() : askBus_(askSessionBus) {}

QStringList LocalOpenLocations::folders(const Answer& answer) {
    QStringList out;
    QSet<QString> seen;
    for (auto it = answer.constBegin(); it != answer.constEnd(); ++it)
        for (const QString& location : it.value()) {
            const QUrl url(location);
            if (!url.isLocalFile())
                continue;
            const QString path = url.toLocalFile();
            if (path.isEmpty() || seen.contains(path))
                continue;
            seen.insert(path);
            out.append(path);
        }
    return out;
}

QStringList LocalOpenLocations::fileManagerFolders() const {
    // An empty function counts as no answer, as calling it would throw.
    const auto answer = askBus_ ? askBus_() : std::nullopt;
    return answer ? folders(*answer) : QStringList();
}

QStringList LocalOpenLocations::browserTabs(Browser browser) const {
    switch (browser) {
    case Browser::firefox:
        return FirefoxSession::openTabs(Platform::get<SystemLocations>().home());
    }
    return {};
}

} // namespace velmora
