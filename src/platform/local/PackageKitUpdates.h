#pragma once

#include "platform/PackageUpdates.h"

#include <QString>

namespace velmora {

/// Asks PackageKit on the system bus: which packages have updates
/// ("GetUpdates"), which versions of them are installed ("Resolve" with the
/// installed filter) and which files those installed packages hold
/// ("GetFiles"), each in a transaction of its own. Nothing is refreshed,
/// downloaded or installed.
class PackageKitUpdates : public PackageUpdates {
public:
    /// Asks on the system bus, or on the bus at `busAddress` when one is
    /// given; a check that takes longer than `timeoutMs` counts as unanswered.
    explicit PackageKitUpdates(QString busAddress = {}, int timeoutMs = kTimeoutMs);
    void check(Done done) override;

    /// The longest a whole check may take.
    static constexpr int kTimeoutMs = 60000;
    /// The most packages a check takes in (a bound on a service's answer).
    static constexpr int kMaxPackages = 20000;

private:
    QString busAddress_;
    int timeoutMs_;
};

} // namespace velmora
