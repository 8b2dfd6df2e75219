#pragma once

#include "intents/AskIntent.h"
#include "intents/SmartIntents.h"
#include "intents/WorkspaceIntents.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace velmora {

/// One ready-made shortcut: an intent with its defaults, the phrases it is
/// spoken or typed by ("{applicationName}" and "{workspace}" stand for the
/// app's name and the workspace parameter), a short title and a symbol.
struct AppShortcut {
    using Intent = std::variant<ShowGridIntent, OpenWorkspaceIntent, StartFocusSessionIntent,
                                CloseWorkspaceIntent, AskVelmoraIntent, OpenTimeMachineIntent>;

    Intent intent;
    QStringList phrases;
    QString shortTitle;
    QString systemImage;

    /// What the desktop entry's action for this shortcut is called and the
    /// link it runs through the app; none for a shortcut whose intent needs a
    /// workspace (those are reached through the session bus and the command
    /// line).
    struct DesktopAction {
        QString id;
        QString link;
        bool operator==(const DesktopAction&) const = default;
    };
    std::optional<DesktopAction> desktopAction;
};

/// The app's ready-made shortcuts.
namespace VelmoraShortcuts {

/// The six shortcuts, built afresh on each call, in this order: show the
/// grid, open a workspace, focus session, close the workspace, Ask, time
/// machine.
QList<AppShortcut> appShortcuts();

} // namespace VelmoraShortcuts
} // namespace velmora
