#pragma once

#include "core/grid/Board.h"
#include "core/workspaces/Workspace.h"

#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace velmora {

class UserDefaults;

/// What the launcher grid shows while a system Focus is on: chosen board
/// folders shown whole and chosen workspaces whose apps are shown, or a
/// single workspace. Holds ids only; folders and workspaces that no longer
/// exist are simply not matched.
///
/// Stored as compact JSON bytes under the user default "velmora.focusFilter":
/// {"name":…,"folders":[UUID…],"workspaces":[UUID…],"onlyWorkspace":UUID},
/// "onlyWorkspace" only when set.
struct GridFilter {
    /// The user-defaults key of the stored filter.
    static inline const QString kDefaultsKey = QStringLiteral("velmora.focusFilter");

    /// A label; nothing reads it, it belongs to the stored form.
    QString name;
    /// Board folders shown whole while `onlyWorkspace` is none.
    QList<QUuid> folders;
    /// Workspaces whose apps are shown.
    QList<QUuid> workspaces;
    /// When set, only this workspace's apps are shown.
    std::optional<QUuid> onlyWorkspace;

    bool operator==(const GridFilter&) const = default;

    /// No folders, no workspaces and no single workspace (the name does not
    /// count).
    bool isEmpty() const;

    /// The apps that may be shown outside whole folders; none means no limit.
    std::optional<QSet<QString>> allowedApps(const QList<Workspace>& all) const;

    /// The board tiles to show: allowed app tiles, whole folders as they are,
    /// other folders reduced to their allowed apps (dropped when none is left).
    std::vector<Tile> tiles(const std::vector<Tile>& tiles,
                            const QList<Workspace>& workspaces) const;

    /// The workspaces to offer in bars and menus, in the order of `all`.
    /// (The field `workspaces` holds the chosen ids, hence the longer name.)
    QList<Workspace> offeredWorkspaces(const QList<Workspace>& all) const;

    QJsonValue toJson() const;
    static std::optional<GridFilter> fromJson(const QJsonValue& value, QString* error = nullptr);

    /// The stored filter; none when the key is absent or its value does not
    /// decode (the value is left in place).
    static std::optional<GridFilter> load(const UserDefaults& defaults);

    /// Stores `filter`, or removes the key for none or an empty filter. A
    /// stored value that does not decode is first kept under
    /// "velmora.focusFilter.unreadable-<milliseconds>" so it is never lost.
    static void save(const std::optional<GridFilter>& filter, UserDefaults& defaults);
};

} // namespace velmora
