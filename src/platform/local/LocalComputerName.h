#pragma once

#include "platform/ComputerName.h"

namespace velmora {

/// The pretty host name that systemd-hostnamed keeps
/// (`org.freedesktop.hostname1`'s "PrettyHostname", over the system bus)
/// when it answers with one, else the host name, else "Computer".
class LocalComputerName : public ComputerName {
public:
    /// Asks on the system bus, or on the bus at `busAddress` when one is given.
    explicit LocalComputerName(QString busAddress = {});
    QString name() const override;

    /// How long the bus may take to answer.
    static constexpr int kTimeoutMs = 2000;

private:
    QString busAddress_;
};

} // namespace velmora
