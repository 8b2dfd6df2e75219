#pragma once

#include "platform/DockBadges.h"

#include <QDBusConnection>
#include <QHash>
#include <QMutex>
#include <QObject>

class QDBusMessage;
class QDBusServiceWatcher;

namespace velmora {

/// The counts apps publish for their launcher icons on the session bus: the
/// "Update" signal of `com.canonical.Unity.LauncherEntry` (an app URI such
/// as "application://mail.desktop" and the changed properties, among them
/// "count" and "count-visible"), which taskbars and docks of this desktop
/// show as badges. A count is kept while the app that sent it stays on the
/// bus; the last one each app sent is its badge.
class LocalDockBadges : public QObject, public DockBadges {
    Q_OBJECT
public:
    /// Listens on the session bus, or on the bus at `busAddress` when one is
    /// given. Main thread.
    explicit LocalDockBadges(const QString& busAddress = {});
    ~LocalDockBadges() override;

    /// The count of the app as text while it is visible and above zero.
    /// Any thread.
    std::optional<QString> badge(const QString& bundleID) const override;

    /// The app identifier (the desktop file ID without ".desktop") that an
    /// app URI names; none for any other text.
    static std::optional<QString> appID(const QString& appUri);

private slots:
    void update(const QDBusMessage& message);
    void senderGone(const QString& sender);

private:
    struct Entry {
        qint64 count = 0;
        bool visible = false;
        QString sender;
    };

    QDBusConnection bus_;
    QString connectionName_;
    QDBusServiceWatcher* watcher_;
    mutable QMutex mutex_;
    QHash<QString, Entry> entries_;
};

} // namespace velmora
