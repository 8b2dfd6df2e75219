#pragma once

#include <QByteArray>
#include <QString>
#include <QUuid>

namespace velmora {

/// Which of the app's global hot keys a combination belongs to, and so what
/// its press does. The model registers each combination under its action
/// and the hot-key center hands the same action back on a press or release:
/// the hot key keeps this identity from the settings to what it does.
struct HotkeyAction {
    /// In the order the hot keys are numbered, which is also the order in
    /// which two of them asking for one combination get it.
    enum class Kind {
        ask,          ///< opens Ask with an empty question
        f4,           ///< plain F4: toggles the launcher (kept, never grabbed)
        launchpadKey, ///< the keyboard's launcher key: toggles the launcher
        timeMachine,  ///< opens the time machine
        toggle,       ///< the launcher's own shortcut: toggles the launcher
        voice,        ///< push to talk: listens while held
        workspace,    ///< opens `workspace`, untimed
    };

    Kind kind = Kind::toggle;
    /// The workspace a `workspace` hot key opens; null for every other kind.
    QUuid workspace;

    static HotkeyAction of(Kind kind) { return HotkeyAction{kind, QUuid()}; }
    static HotkeyAction openWorkspace(const QUuid& id) { return HotkeyAction{Kind::workspace, id}; }

    /// How a message names the hot key: "toggle", "timeMachine",
    /// "workspace." and the workspace's UUID text.
    QString name() const;

    bool operator==(const HotkeyAction&) const = default;
    /// By kind, then by workspace as its UUID text sorts.
    bool operator<(const HotkeyAction& other) const {
        if (kind != other.kind)
            return kind < other.kind;
        return workspace.toRfc4122() < other.workspace.toRfc4122();
    }
};

} // namespace velmora
