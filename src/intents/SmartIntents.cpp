/*
 * Carries requests from outside the launcher window to the app's shared objects. Each `perform()`
 * reads the values already set in its struct, hands them to `Navigation`, `Grid` or another
 * intent, and reports nothing back. The focus filter does more: `filter()` reduces its picks to
 * ids for the grid, while `displayRepresentation()` reads the same picks for their names.
 */
#include "intents/SmartIntents.h"

#include "app/Grid.h"
#include "app/Navigation.h"
#include "core/base/Localized.h"
#include "intents/WorkspaceIntents.h"

namespace velmora {

QString RunWorkspaceIntent::title() {
    return Localized::text(QStringLiteral("Run Workspace"));
}

// An unset target needs no check here: `OpenWorkspaceIntent` returns early on it.
void RunWorkspaceIntent::perform() const {
    // What the desktop's search runs does what opening a workspace does.
    OpenWorkspaceIntent{target}.perform();
}

QString OpenFolderIntent::title() {
    return Localized::text(QStringLiteral("Open Folder in velmora"));
}

void OpenFolderIntent::perform() const {
    // Only the id travels on, not the entity's stored name. An unset target still makes the call,
    // with no folder.
    Navigation::shared().showFolder(target ? std::optional<QUuid>(target->id) : std::nullopt);
}

QString OpenTimeMachineIntent::title() {
    return Localized::text(QStringLiteral("Open Desk Time Machine"));
}

void OpenTimeMachineIntent::perform() const {
    Navigation::shared().openTimeMachine();
}

QString VelmoraFocusFilter::title() {
    return Localized::text(QStringLiteral("Set velmora Grid"));
}

QString VelmoraFocusFilter::description() {
    return Localized::text(
        QStringLiteral("While this Focus is on, velmora shows only the folders and workspaces you "
                       "pick, or only one workspace's apps."));
}

GridFilter VelmoraFocusFilter::filter() const {
    GridFilter filter;
    // An unset list counts as an empty one.
    for (const FolderEntity& folder : folders.value_or(QList<FolderEntity>{}))
        filter.folders.append(folder.id);
    for (const WorkspaceEntity& workspace : workspaces.value_or(QList<WorkspaceEntity>{}))
        filter.workspaces.append(workspace.id);
    // Folder and workspace ids stay in the filter beside this one; no precedence is settled here.
    if (only)
        filter.onlyWorkspace = only->id;
    return filter;
}

QString VelmoraFocusFilter::displayRepresentation() const {
    // Here `only` wins outright: with it set, picked folders and workspaces go unmentioned.
    if (only)
        return Localized::format(QStringLiteral("Only %@"), {only->name});
    QStringList names;
    // Folders come before workspaces: folders Games and Work with workspace Writing give "Games,
    // Work, Writing".
    for (const FolderEntity& folder : folders.value_or(QList<FolderEntity>{}))
        names.append(folder.name);
    for (const WorkspaceEntity& workspace : workspaces.value_or(QList<WorkspaceEntity>{}))
        names.append(workspace.name);
    if (!names.isEmpty())
        return names.join(QStringLiteral(", "));
    return Localized::text(QStringLiteral("Everything"));
}

void VelmoraFocusFilter::perform() const {
    Grid::shared().setFocusFilter(filter());
}

} // namespace velmora
