#pragma once

#include "platform/PackageUpdates.h"

#include <QDBusConnection>
#include <QString>

namespace velmora {

/// Asks PackageKit on the system bus: which packages have updates
/// ("GetUpdates"), which versions of them are installed ("Resolve" with the
/// installed filter) and which files those installed packages hold
/// ("GetFiles"), each in a transaction of its own. Nothing is refreshed,
/// downloaded or installed by a check; `update` installs one newer version
/// ("UpdatePackages", trusted sources only, the user's authorization asked
/// for by PackageKit).
class PackageKitUpdates : public PackageUpdates {
public:
    /// Asks on the system bus, or on the bus at `busAddress` when one is
    /// given; a check that takes longer than `timeoutMs` counts as unanswered.
    explicit PackageKitUpdates(QString busAddress = {}, int timeoutMs = kTimeoutMs);
    void check(Done done) override;
    void update(const QString& updateID, Updated done) override;

    /// The longest a whole check may take.
    static constexpr int kTimeoutMs = 60000;
    /// The most packages a check takes in (a bound on a service's answer).
    static constexpr int kMaxPackages = 20000;
    /// The longest an update may take, the user's authorization and the
    /// download included.
    static constexpr int kUpdateTimeoutMs = 30 * 60 * 1000;

private:
    /// The system bus, or a connection of its own to `busAddress_` named
    /// in `name`.
    QDBusConnection bus(QString* name) const;

    QString busAddress_;
    int timeoutMs_;
};

} // namespace velmora
