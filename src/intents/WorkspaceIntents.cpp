#include "intents/WorkspaceIntents.h"

#include "app/Navigation.h"
#include "app/WorkspaceLibrary.h"
#include "core/base/Localized.h"

namespace velmora {
namespace {

/// The saved workspace of the live model with the entity's id: an entity
/// picked earlier still finds a renamed workspace, and none once deleted.
std::optional<Workspace> savedWorkspace(const WorkspaceEntity& entity) {
    for (const Workspace& workspace : WorkspaceLibrary::shared().workspaces())
        if (workspace.id == entity.id)
            return workspace;
    return std::nullopt;
}

} // namespace

QString OpenWorkspaceIntent::title() {
    return Localized::text(QStringLiteral("Open Workspace"));
}

void OpenWorkspaceIntent::perform() const {
    if (!workspace)
        return;
    if (const auto found = savedWorkspace(*workspace))
        WorkspaceLibrary::shared().open(*found, std::nullopt);
}

QString StartFocusSessionIntent::title() {
    return Localized::text(QStringLiteral("Start Focus Session"));
}

void StartFocusSessionIntent::perform() const {
    if (!workspace)
        return;
    // Callers outside the app can ask for any length; the session's own range
    // holds here as it does for links.
    if (const auto found = savedWorkspace(*workspace))
        WorkspaceLibrary::shared().open(*found, WorkspaceSession::clampMinutes(minutes));
}

QString CloseWorkspaceIntent::title() {
    return Localized::text(QStringLiteral("Close Workspace"));
}

void CloseWorkspaceIntent::perform() const {
    WorkspaceLibrary::shared().closeWorkspace(false, {});
}

QString ShowGridIntent::title() {
    return Localized::text(QStringLiteral("Show velmora"));
}

void ShowGridIntent::perform() const {
    Navigation::shared().showLauncher();
}

} // namespace velmora
