// The demo data of the screenshot mode: invented apps, board, workspaces and
// usage, with all writing stopped.

#include "app/AppModel.h"

#include "core/base/Clock.h"

namespace velmora {

// Fills the model with given apps, board, workspaces and usage through its own setters. Saving is
// switched off first.
void AppModel::loadDemo(const QList<InstalledApp>& apps, const Board& board,
                        const QList<Workspace>& workspaces,
                        const std::optional<GridFilter>& focusFilter,
                        const std::optional<QUuid>& active,
                        const std::optional<WorkspaceSession>& session) {
    setPersist(false);
    QHash<QString, InstalledApp> byID;
    // When two apps share a bundle ID, the first in the list is kept.
    for (const InstalledApp& app : apps)
        if (!byID.contains(app.bundleID))
            byID.insert(app.bundleID, app);
    setApps(byID);
    setBoard(board);
    setWorkspaces(workspaces);
    setFocusFilter(focusFilter);
    setActiveWorkspace(active);
    setSession(session);
}

void AppModel::loadDemoUsage(const QStringList& ids) {
    UsageStore usage;
    const QDateTime now = Clock::current().now();
    // Uses are spaced ten minutes apart going back: ids[0] is used now, ids[2] twenty minutes ago,
    // so list order is recency order.
    for (qsizetype i = 0; i < ids.size(); ++i)
        usage.record(ids[i], now.addSecs(-600 * qint64(i)));
    setUsage(usage);
}

} // namespace velmora
