/*
 * Finds and starts the settings program for a pane. `candidates` turns the pane and the desktop
 * names into an ordered list, `command` takes the first entry whose program the process runner
 * finds, and `canOpen` and `open` both rest on `command`. No result is kept, so each call reads
 * the environment and looks the programs up again.
 */
#include "system/Permissions.h"

#include "platform/Platform.h"
#include "platform/ProcessRunner.h"

namespace velmora::Permissions {

QList<Command> candidates(Pane pane, const QStringList& desktops) {
    QList<Command> out;
    switch (pane) {
    // The order of the appends is the order of preference: with "KDE" alone the list is
    // systemsettings, systemsettings5, pavucontrol.
    case Pane::microphone:
        // GNOME's settings refuse to start under other desktops; KDE's
        // System Settings is named by its Plasma 5 program on older systems.
        if (desktops.contains(QStringLiteral("GNOME"), Qt::CaseInsensitive))
            out.append({QStringLiteral("gnome-control-center"), {QStringLiteral("sound")}});
        if (desktops.contains(QStringLiteral("KDE"), Qt::CaseInsensitive)) {
            out.append({QStringLiteral("systemsettings"), {QStringLiteral("kcm_pulseaudio")}});
            out.append({QStringLiteral("systemsettings5"), {QStringLiteral("kcm_pulseaudio")}});
        }
        // The sound server's own volume control, on its "Input Devices" tab,
        // serves every desktop.
        out.append({QStringLiteral("pavucontrol"), {QStringLiteral("--tab=4")}});
        break;
    case Pane::accessibility:
    case Pane::inputMonitoring:
    case Pane::fullDiskAccess:
    case Pane::speechRecognition:
        break;
    }
    return out;
}

std::optional<Command> command(Pane pane) {
    const std::shared_ptr<ProcessRunner> runner = Platform::find<ProcessRunner>();
    if (!runner)
        return std::nullopt;
    const QStringList desktops =
        qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts);
    // A copy, because the bare program name is replaced by the path found.
    for (Command candidate : candidates(pane, desktops)) {
        if (const std::optional<QString> path = runner->find(candidate.program)) {
            candidate.program = *path;
            return candidate;
        }
    }
    return std::nullopt;
}

bool canOpen(Pane pane) {
    return command(pane).has_value();
}

bool open(Pane pane) {
    const std::optional<Command> found = command(pane);
    // `found` is set only when `command` had a runner, so `get` is not reached without one.
    return found && Platform::get<ProcessRunner>().startDetached(found->program, found->arguments);
}

} // namespace velmora::Permissions
