// The app's global hot keys by name: the table built from the settings and
// the saved workspaces, and the handlers that turn a pressed or released
// name into an action.

#include "app/AppModel.h"

#include "core/base/Uuid.h"
#include "smart/VoiceCommander.h"
#include "system/HotkeyCenter.h"

#include <QPointer>

namespace velmora {
namespace {

const QString kWorkspacePrefix = QStringLiteral("workspace.");

void pressed(AppModel& model, const QString& name) {
    if (name == QLatin1String("toggle") || name == QLatin1String("f4") ||
        name == QLatin1String("launchpadKey")) {
        model.toggleLauncher();
    } else if (name == QLatin1String("ask")) {
        model.openAsk(QString());
    } else if (name == QLatin1String("timeMachine")) {
        model.openTimeMachine();
    } else if (name == QLatin1String("voice")) {
        VoiceCommander::shared().pressed();
    } else if (name.startsWith(kWorkspacePrefix)) {
        for (const Workspace& workspace : model.workspaces()) {
            if (kWorkspacePrefix + uuidText(workspace.id) == name) {
                const Workspace chosen = workspace; // opening may change the list
                model.open(chosen, std::nullopt);
                return;
            }
        }
        // A workspace deleted since the table was made: nothing happens.
    }
}

void released(const QString& name) {
    if (name == QLatin1String("voice"))
        VoiceCommander::shared().released();
}

} // namespace

void AppModel::registerShortcuts() {
    HotkeyCenter::Table table;
    table[QStringLiteral("toggle")] = prefs().toggleShortcut;
    if (prefs().f4Key) {
        // Plain F4 is an ordinary key of every other program on this
        // desktop: the entry keeps its place (and the numbering) but is not
        // grabbed; the keyboard's launcher key below does its job.
        table[QStringLiteral("f4")] = Shortcut{KeyCode::F4, 0, QStringLiteral("F4"), true};
        table[QStringLiteral("launchpadKey")] =
            Shortcut{KeyCode::LaunchpadKey, 0, QStringLiteral("Launchpad"), false};
    }
    for (const Workspace& workspace : workspaces_) {
        const QString id = uuidText(workspace.id);
        const auto it = prefs().workspaceShortcuts.constFind(id);
        if (it != prefs().workspaceShortcuts.constEnd())
            table[kWorkspacePrefix + id] = *it;
    }
    if (!prefs().askShortcut.disabled)
        table[QStringLiteral("ask")] = prefs().askShortcut;
    if (!prefs().timeMachineShortcut.disabled)
        table[QStringLiteral("timeMachine")] = prefs().timeMachineShortcut;
    if (prefs().voice)
        table[QStringLiteral("voice")] = prefs().voiceShortcut;

    HotkeyCenter& center = HotkeyCenter::shared();
    // A hot key pressed after this model is gone does nothing.
    center.handler = [model = QPointer<AppModel>(this)](const QString& name) {
        if (model)
            pressed(*model, name);
    };
    center.releaseHandler = released;
    center.registerTable(table);
}

} // namespace velmora
