// The app's global hot keys: the table of actions built from the settings
// and the saved workspaces, and what a pressed or released action does.

#include "app/Hotkeys.h"

#include "app/HotkeyRegistry.h"
#include "app/Navigation.h"
#include "app/Settings.h"
#include "app/Surfaces.h"
#include "app/WorkspaceLibrary.h"
#include "core/base/Uuid.h"
#include "core/summon/HotkeyAction.h"

namespace velmora {

Hotkeys::Hotkeys(Settings& settings, WorkspaceLibrary& workspaces, Navigation& navigation)
    : settings_(settings), workspaces_(workspaces), navigation_(navigation) {
    using Key = Prefs::Key;
    // While a recorder holds the hot keys suspended the table is only
    // remembered; the recorder registers it when it ends.
    settings_.onApply({Key::toggleShortcut, Key::f4Key, Key::workspaceShortcuts, Key::askShortcut,
                       Key::timeMachineShortcut, Key::voice, Key::voiceShortcut},
                      this, &Hotkeys::registerShortcuts);
}

void Hotkeys::registerShortcuts() {
    using Kind = HotkeyAction::Kind;
    const Prefs& prefs = settings_.prefs();
    HotkeyRegistry::Table table;
    table[HotkeyAction::of(Kind::toggle)] = prefs.toggleShortcut;
    if (prefs.f4Key) {
        // Plain F4 is an ordinary key of every other program on this
        // desktop: the entry keeps its place (and the numbering) but is not
        // grabbed; the keyboard's launcher key below does its job.
        table[HotkeyAction::of(Kind::f4)] = Shortcut{KeyCode::F4, 0, QStringLiteral("F4"), true};
        table[HotkeyAction::of(Kind::launchpadKey)] =
            Shortcut{KeyCode::LaunchpadKey, 0, QStringLiteral("Launchpad"), false};
    }
    for (const Workspace& workspace : workspaces_.workspaces()) {
        const auto it = prefs.workspaceShortcuts.constFind(uuidText(workspace.id));
        if (it != prefs.workspaceShortcuts.constEnd())
            table[HotkeyAction::openWorkspace(workspace.id)] = *it;
    }
    if (!prefs.askShortcut.disabled)
        table[HotkeyAction::of(Kind::ask)] = prefs.askShortcut;
    if (!prefs.timeMachineShortcut.disabled)
        table[HotkeyAction::of(Kind::timeMachine)] = prefs.timeMachineShortcut;
    if (prefs.voice)
        table[HotkeyAction::of(Kind::voice)] = prefs.voiceShortcut;

    HotkeyRegistry::installed().registerTable(table, *this);
}

void Hotkeys::pressed(const HotkeyAction& action) {
    switch (action.kind) {
    case HotkeyAction::Kind::toggle:
    case HotkeyAction::Kind::f4:
    case HotkeyAction::Kind::launchpadKey: {
        Surfaces& surfaces = Surfaces::installed();
        if (surfaces.launcherShown())
            surfaces.hideLauncher();
        else
            surfaces.showLauncher();
        return;
    }
    case HotkeyAction::Kind::ask:
        return navigation_.openAsk(QString());
    case HotkeyAction::Kind::timeMachine:
        return navigation_.openTimeMachine();
    case HotkeyAction::Kind::voice:
        emit voiceKeyPressed();
        return;
    case HotkeyAction::Kind::workspace:
        for (const Workspace& workspace : workspaces_.workspaces()) {
            if (workspace.id == action.workspace) {
                const Workspace chosen = workspace; // opening may change the list
                return workspaces_.open(chosen, std::nullopt);
            }
        }
        return; // a workspace deleted since the table was made: nothing happens
    }
}

void Hotkeys::released(const HotkeyAction& action) {
    if (action.kind == HotkeyAction::Kind::voice)
        emit voiceKeyReleased();
}

} // namespace velmora
