#pragma once

#include "core/base/Shared.h"

#include <QString>

namespace velmora {

/// Opens workspaces when their triggers fire. Minimal stand-in until the
/// trigger service exists: no display or Focus is observed and the minute
/// does not open scheduled workspaces; a reported Focus opens the workspaces
/// whose Focus trigger names it.
class TriggerCenter {
public:
    static TriggerCenter& shared();

    /// Starts observing displays and the Focus (stand-in: recorded only).
    void start();
    /// Runs every minute (stand-in: recorded only).
    void minute();
    /// A Focus turned on: ignores the empty name and the name reported last;
    /// otherwise opens, untimed and in list order, every workspace whose
    /// Focus trigger names it ignoring case.
    void focusChanged(const QString& to);

    /// The Focus name reported last.
    const QString& lastFocus() const { return lastFocus_; }

private:
    friend class Shared<TriggerCenter>;
    TriggerCenter() = default;
    QString lastFocus_;
};

} // namespace velmora
