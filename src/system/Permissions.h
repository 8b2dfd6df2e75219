#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora::Permissions {

/// The places in the desktop's settings that features send the user to when
/// something they need is missing.
enum class Pane { accessibility, inputMonitoring, fullDiskAccess, microphone, speechRecognition };

/// A settings program of this desktop, started at the page that shows a pane.
struct Command {
    /// The program's name, looked up on PATH.
    QString program;
    QStringList arguments;
    bool operator==(const Command&) const = default;
};

/// The settings pages that show `pane` on the desktops named in `desktops`
/// (the entries of XDG_CURRENT_DESKTOP), best first: the desktop's own
/// settings before a program that serves any desktop. Empty where this
/// desktop has no such page: reading and moving windows, watching input and
/// reading files need no grant here, and the speech model is a package to
/// install rather than a setting.
QList<Command> candidates(Pane pane, const QStringList& desktops);

/// The first candidate for the running desktop whose program is installed,
/// with the program's full path; none when there is no page to open.
std::optional<Command> command(Pane pane);

/// Whether `open(pane)` has a page to open. Callers offer no button to open
/// the settings when it has none.
bool canOpen(Pane pane);

/// Starts the desktop's settings at `pane`, without a shell. False when there
/// is no such page or its program could not be started.
bool open(Pane pane);

} // namespace velmora::Permissions
