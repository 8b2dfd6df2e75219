/*
 * Turns a hot-key action into its message name: a fixed word for each kind except a workspace,
 * whose name carries its UUID.
 */
#include "core/summon/HotkeyAction.h"

#include "core/base/Uuid.h"

namespace velmora {

QString HotkeyAction::name() const {
    switch (kind) {
    case Kind::ask:
        return QStringLiteral("ask");
    case Kind::f4:
        return QStringLiteral("f4");
    case Kind::launchpadKey:
        return QStringLiteral("launchpadKey");
    case Kind::timeMachine:
        return QStringLiteral("timeMachine");
    case Kind::toggle:
        return QStringLiteral("toggle");
    case Kind::voice:
        return QStringLiteral("voice");
    case Kind::workspace:
        // Leaves the switch for the return below, the one name built from a field.
        break;
    }
    return QStringLiteral("workspace.") + uuidText(workspace);
}

} // namespace velmora
