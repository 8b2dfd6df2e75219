#pragma once

#include "core/base/FileIO.h"
#include "core/search/SearchableItem.h"
#include "core/workspaces/Workspace.h"

#include <QList>
#include <QString>
#include <QUuid>

namespace velmora {

/// A saved workspace as other programs name it: the desktop's search, the
/// session-bus intents and the Focus filter. Holds the workspace's id, name
/// and symbol and nothing else.
struct WorkspaceEntity {
    QUuid id;
    QString name;
    QString symbol;

    bool operator==(const WorkspaceEntity&) const = default;

    /// The entity of a workspace: its three fields copied.
    static WorkspaceEntity of(const Workspace& workspace);

    /// "Workspace": what one such thing is called.
    static QString typeDisplayName();
    /// The title a result shows: the name.
    QString title() const { return name; }
    /// "velmora workspace".
    static QString subtitle();
    /// The search record: title, subtitle and symbol as above; display name
    /// the name, description "velmora workspace", keywords the name,
    /// "workspace" and "velmora".
    SearchableItem searchableItem() const;
};

/// Looks saved workspaces up for other programs: by id, by typed text, or all
/// of them for picking. It answers from "workspaces.json" in the support
/// folder, in the file's order, reading the file again only when it changed
/// since the last call; a missing or unreadable file gives nothing. One
/// query serves one thread.
class WorkspaceQuery {
public:
    /// The workspaces whose id is among `ids`, in the file's order, each once.
    QList<WorkspaceEntity> entities(const QList<QUuid>& ids);
    /// The workspaces whose name contains `text` or is contained in it,
    /// ignoring case by the user's locale; nothing for an empty text.
    QList<WorkspaceEntity> entities(const QString& matching);
    /// Every saved workspace.
    QList<WorkspaceEntity> suggestedEntities();

private:
    const QList<Workspace>& stored();

    FileIO::Cached<QList<Workspace>> file_;
};

} // namespace velmora
