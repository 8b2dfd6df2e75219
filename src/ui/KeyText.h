#pragma once

#include "core/summon/Shortcut.h"

#include <QString>

namespace velmora::KeyText {

/// How this desktop writes a global hot key: "Ctrl+", "Alt+", "Shift+" and
/// "Super+" for Control, Option, Shift and Command, then the key's name
/// ("Alt+Space"); empty when the hot key is disabled.
QString of(const Shortcut& shortcut);

} // namespace velmora::KeyText
