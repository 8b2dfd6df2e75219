/*
 * Turns saved workspaces into the small records that search and other programs see, and looks them
 * up by id or by typed text. Each lookup walks the list from the cached file reader and copies
 * matches through the same conversion, so results carry no reference into the cache.
 */
#include "core/workspaces/WorkspaceEntity.h"

#include "core/base/Localized.h"
#include "core/base/Text.h"
#include "core/host/VelmoraPaths.h"

namespace velmora {

WorkspaceEntity WorkspaceEntity::of(const Workspace& workspace) {
    return {workspace.id, workspace.name, workspace.symbol};
}

QString WorkspaceEntity::typeDisplayName() {
    return Localized::text(QStringLiteral("Workspace"));
}

QString WorkspaceEntity::subtitle() {
    return Localized::text(QStringLiteral("velmora workspace"));
}

SearchableItem WorkspaceEntity::searchableItem() const {
    SearchableItem item;
    item.type = SearchableItem::Type::workspace;
    item.id = id;
    item.title = title();
    item.subtitle = subtitle();
    item.symbol = symbol;
    item.displayName = name;
    item.contentDescription = subtitle();
    item.keywords = {name, QStringLiteral("workspace"), QStringLiteral("velmora")};
    return item;
}

// The loader passed here runs when the cache needs fresh content; the result is a reference, so
// callers copy what they keep.
const QList<Workspace>& WorkspaceQuery::stored() {
    return file_.get(VelmoraPaths::workspaces(),
                     [](const QString& path) { return Workspace::load(path); });
}

QList<WorkspaceEntity> WorkspaceQuery::entities(const QList<QUuid>& ids) {
    QList<WorkspaceEntity> found;
    // Walking the file's list rather than the ids gives file order, and an id passed twice still
    // yields one entity.
    for (const Workspace& workspace : stored())
        if (ids.contains(workspace.id))
            found.append(WorkspaceEntity::of(workspace));
    return found;
}

QList<WorkspaceEntity> WorkspaceQuery::entities(const QString& matching) {
    QList<WorkspaceEntity> found;
    if (matching.isEmpty())
        return found;
    // Matching runs both ways: "Writ" finds "Writing", and so does the longer phrase "open Writing
    // now".
    for (const Workspace& workspace : stored())
        if (Text::containsIgnoringCase(workspace.name, matching) ||
            Text::containsIgnoringCase(matching, workspace.name))
            found.append(WorkspaceEntity::of(workspace));
    return found;
}

QList<WorkspaceEntity> WorkspaceQuery::suggestedEntities() {
    QList<WorkspaceEntity> all;
    for (const Workspace& workspace : stored())
        all.append(WorkspaceEntity::of(workspace));
    return all;
}

} // namespace velmora
