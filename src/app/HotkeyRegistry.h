#pragma once

#include "core/base/Shared.h"
#include "core/summon/HotkeyAction.h"
#include "core/summon/Shortcut.h"

#include <map>

namespace velmora {

class Hotkeys;

/// Where the hot keys register with the desktop: the table of every hot-key
/// action and its combination. Each press and release of a registered key
/// comes back to the model's hot keys (`Hotkeys::pressed`, `released`). The shell installs the
/// app's hot-key center; a test installs a recording or refusing stand-in with
/// `HotkeyRegistryScope`. Main thread only.
class HotkeyRegistry {
public:
    virtual ~HotkeyRegistry() = default;
    /// Every hot key of the app, in the order of its numbers.
    using Table = std::map<HotkeyAction, Shortcut>;

    /// The installed registry; throws std::logic_error when none is (a
    /// wiring fault).
    static HotkeyRegistry& installed() { return Shared<HotkeyRegistry>::get(); }

    /// Replaces every registered hot key by `table`; presses and releases of
    /// its keys reach `receiver` from now on (once, however often this is
    /// called), and end with it.
    virtual void registerTable(const Table& table, Hotkeys& receiver) = 0;
};

/// Installs a registry for the lifetime of the scope.
using HotkeyRegistryScope = Shared<HotkeyRegistry>::Scope;

} // namespace velmora
