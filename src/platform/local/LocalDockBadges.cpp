/*
 * Keeps a table of launcher counts keyed by app identifier, filled from D-Bus signals and read by
 * badge(). The constructor subscribes to the signal; update() checks a message's shape, gets the
 * key from its URI through appID() and merges the named properties into that app's entry. The
 * sender's bus name is stored with the entry and watched, so that senderGone() can drop the entry
 * once that name leaves the bus. The mutex guards the table because badge() may run on another
 * thread than the slots.
 */
#include "platform/local/LocalDockBadges.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QMutexLocker>
#include <QUuid>
#include <QVariantMap>

#include <algorithm>
#include <cstdint>

namespace velmora {

namespace {

const QString kInterface = QStringLiteral("com.canonical.Unity.LauncherEntry");

QDBusConnection busAt(const QString& address, const QString& name) {
    if (address.isEmpty())
        return QDBusConnection::sessionBus();
    // Qt hands back the existing connection when a name is used again, so the caller's random
    // suffix keeps two objects from sharing one.
    return QDBusConnection::connectToBus(address, name);
}

} // namespace

LocalDockBadges::LocalDockBadges(const QString& busAddress)
    : bus_(busAt(busAddress, QStringLiteral("velmora-badges-") + QUuid::createUuid().toString())),
      connectionName_(busAddress.isEmpty() ? QString() : bus_.name()),
      watcher_(new QDBusServiceWatcher(this)) {
    watcher_->setConnection(bus_);
    watcher_->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(watcher_, &QDBusServiceWatcher::serviceUnregistered, this,
            &LocalDockBadges::senderGone);
    // From any sender and any object path: apps publish under paths of
    // their own choosing.
    if (bus_.isConnected())
        bus_.connect(QString(), QString(), kInterface, QStringLiteral("Update"), this,
                     SLOT(update(QDBusMessage)));
}

LocalDockBadges::~LocalDockBadges() {
    if (bus_.isConnected())
        bus_.disconnect(QString(), QString(), kInterface, QStringLiteral("Update"), this,
                        SLOT(update(QDBusMessage)));
    // The name is set only when an address was given, so the process-wide session bus connection,
    // which other code may use, stays open.
    if (!connectionName_.isEmpty())
        QDBusConnection::disconnectFromBus(connectionName_);
}

std::optional<QString> LocalDockBadges::appID(const QString& appUri) {
    static const QLatin1String scheme("application://");
    static const QLatin1String suffix(".desktop");
    if (!appUri.startsWith(scheme) || !appUri.endsWith(suffix))
        return std::nullopt;
    const QString id = appUri.mid(scheme.size(), appUri.size() - scheme.size() - suffix.size());
    if (id.isEmpty() || id.contains(u'/'))
        return std::nullopt;
    return id;
}

std::optional<QString> LocalDockBadges::badge(const QString& bundleID) const {
    const QMutexLocker lock(&mutex_);
    const auto it = entries_.constFind(bundleID);
    if (it == entries_.constEnd() || !it->visible || it->count <= 0)
        return std::nullopt;
    return QString::number(it->count);
}

void LocalDockBadges::update(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    // The signature guarantees a string and a string-to-variant map, which the conversions below
    // rely on.
    if (arguments.size() != 2 || message.signature() != QLatin1String("sa{sv}"))
        return;
    const std::optional<QString> id = appID(arguments[0].toString());
    if (!id)
        return;
    const QVariantMap properties = qdbus_cast<QVariantMap>(arguments[1]);
    const QString sender = message.service();
    {
        const QMutexLocker lock(&mutex_);
        // Only what the signal names changes; a count of another type than
        // a whole number is ignored.
        Entry& entry = entries_[*id];
        // The latest sender owns the entry: if A and then B publish for one app, A's leaving
        // removes nothing and B's leaving removes the entry.
        entry.sender = sender;
        if (const auto it = properties.constFind(QStringLiteral("count"));
            it != properties.constEnd()) {
            switch (it->typeId()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
                entry.count = it->toLongLong();
                break;
            case QMetaType::ULongLong:
                // Capped because a plain cast would turn a huge count such as 2^64 - 1 into -1,
                // which badge() hides.
                entry.count = qint64(std::min<qulonglong>(it->toULongLong(), INT64_MAX));
                break;
            default:
                break;
            }
        }
        if (const auto it = properties.constFind(QStringLiteral("count-visible"));
            it != properties.constEnd() && it->typeId() == QMetaType::Bool)
            entry.visible = it->toBool();
    }
    if (!sender.isEmpty() && !watcher_->watchedServices().contains(sender))
        watcher_->addWatchedService(sender);
}

void LocalDockBadges::senderGone(const QString& sender) {
    watcher_->removeWatchedService(sender);
    const QMutexLocker lock(&mutex_);
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->sender == sender)
            it = entries_.erase(it);
        else
            ++it;
    }
}

} // namespace velmora
