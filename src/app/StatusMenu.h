#pragma once

#include "core/base/Shared.h"

namespace velmora {

/// The menu-bar item. Minimal stand-in until the menu-bar item exists:
/// installing is only recorded; no item is shown.
class StatusMenu {
public:
    static StatusMenu& shared();

    /// Adds or removes the item as the settings say (stand-in: recorded only).
    void install();

private:
    friend class Shared<StatusMenu>;
    StatusMenu() = default;
};

} // namespace velmora
