/*
 * Turns the ids chosen for a Focus into the tiles and workspaces the launcher shows, and converts
 * that choice to and from its stored form. allowedApps boils the choice down to a set of app ids,
 * tiles applies that set to the board, and offeredWorkspaces narrows the workspace list by the
 * same ids. A set onlyWorkspace overrides both id lists in all three. The filter is only read by
 * these methods, and the board passed in stays unchanged because reduced folders are copies.
 */
#include "core/grid/GridFilter.h"

#include "core/base/Clock.h"
#include "core/base/Errors.h"
#include "core/base/Json.h"
#include "core/base/JsonFile.h"
#include "core/base/Uuid.h"
#include "core/host/UserDefaults.h"

#include <QJsonArray>
#include <QJsonObject>

namespace velmora {
namespace {

QJsonArray uuidArray(const QList<QUuid>& ids) {
    QJsonArray out;
    for (const QUuid& id : ids)
        out.append(uuidText(id));
    return out;
}

std::optional<QList<QUuid>> readUuidArray(const QJsonObject& o, const QString& key,
                                          QString* error) {
    const auto texts = Json::requireStringArray(o, key, error);
    if (!texts)
        return std::nullopt;
    QList<QUuid> ids;
    ids.reserve(texts->size());
    // One text that is not a UUID fails the whole list, so a damaged filter is rejected instead of
    // quietly losing some of its choices.
    for (const QString& text : *texts) {
        const auto id = parseUuid(text);
        if (!id) {
            setError(error, QStringLiteral("“%1” holds a value that is not a UUID.").arg(key));
            return std::nullopt;
        }
        ids.append(*id);
    }
    return ids;
}

} // namespace

bool GridFilter::isEmpty() const {
    return folders.isEmpty() && workspaces.isEmpty() && !onlyWorkspace;
}

// None and an empty set mean opposite things here: none lifts the limit, while an empty set allows
// no app at all.
std::optional<QSet<QString>> GridFilter::allowedApps(const QList<Workspace>& all) const {
    if (onlyWorkspace) {
        for (const Workspace& workspace : all)
            if (workspace.id == *onlyWorkspace) {
                const QStringList ids = workspace.appIDs();
                return QSet<QString>(ids.begin(), ids.end());
            }
        // The chosen workspace is no longer in `all`. The empty set then hides the apps, where
        // none would show the entire board.
        return QSet<QString>{};
    }
    if (workspaces.isEmpty()) {
        if (folders.isEmpty())
            return std::nullopt;
        // With folders alone chosen, no app is allowed by itself: app tiles disappear, folders not
        // chosen are emptied and dropped, and only the chosen folders remain.
        return QSet<QString>{};
    }
    QSet<QString> allowed;
    for (const Workspace& workspace : all)
        if (workspaces.contains(workspace.id))
            for (const QString& id : workspace.appIDs())
                allowed.insert(id);
    return allowed;
}

std::vector<Tile> GridFilter::tiles(const std::vector<Tile>& tiles,
                                    const QList<Workspace>& workspaces) const {
    if (isEmpty())
        return tiles;
    const auto allowed = allowedApps(workspaces);
    if (!allowed)
        return tiles;
    // Under a single workspace the folder choice is ignored, so even a folder listed in `folders`
    // is reduced to that workspace's apps.
    const QList<QUuid> whole = onlyWorkspace ? QList<QUuid>{} : folders;

    std::vector<Tile> shown;
    for (const Tile& tile : tiles) {
        if (const QString* app = tile.asApp()) {
            if (allowed->contains(*app))
                shown.push_back(tile);
            continue;
        }
        // Relies on a tile that is not an app being a folder; the pointer is used without a test.
        const Folder* folder = tile.asFolder();
        if (whole.contains(folder->id)) {
            shown.push_back(tile);
            continue;
        }
        // Works on a copy that keeps the folder's other fields. With {a, c} allowed, a folder of
        // a, b, c is shown with a and c, and a folder holding only b is left out.
        Folder reduced = *folder;
        reduced.apps.removeIf([&](const QString& id) { return !allowed->contains(id); });
        if (!reduced.apps.isEmpty())
            shown.push_back(Tile::folder(std::move(reduced)));
    }
    return shown;
}

QList<Workspace> GridFilter::offeredWorkspaces(const QList<Workspace>& all) const {
    // A filter that names only folders does not narrow the workspaces, although allowedApps then
    // allows no app.
    if (!onlyWorkspace && workspaces.isEmpty())
        return all;
    QList<Workspace> offered;
    for (const Workspace& workspace : all) {
        const bool chosen =
            onlyWorkspace ? workspace.id == *onlyWorkspace : workspaces.contains(workspace.id);
        if (chosen)
            offered.append(workspace);
    }
    return offered;
}

QJsonValue GridFilter::toJson() const {
    QJsonObject o;
    o.insert(QStringLiteral("name"), name);
    o.insert(QStringLiteral("folders"), uuidArray(folders));
    o.insert(QStringLiteral("workspaces"), uuidArray(workspaces));
    if (onlyWorkspace)
        o.insert(QStringLiteral("onlyWorkspace"), uuidText(*onlyWorkspace));
    return o;
}

std::optional<GridFilter> GridFilter::fromJson(const QJsonValue& value, QString* error) {
    if (!value.isObject()) {
        setError(error, QStringLiteral("The Focus filter is not an object."));
        return std::nullopt;
    }
    const QJsonObject o = value.toObject();
    GridFilter filter;
    const auto name = Json::requireString(o, QStringLiteral("name"), error);
    if (!name)
        return std::nullopt;
    filter.name = *name;
    auto folders = readUuidArray(o, QStringLiteral("folders"), error);
    if (!folders)
        return std::nullopt;
    filter.folders = std::move(*folders);
    auto workspaces = readUuidArray(o, QStringLiteral("workspaces"), error);
    if (!workspaces)
        return std::nullopt;
    filter.workspaces = std::move(*workspaces);
    // An absent key and a failed read both leave `only` without a value; `ok` tells them apart, so
    // absence is accepted and failure is not.
    bool ok = true;
    const auto only = Json::optionalString(o, QStringLiteral("onlyWorkspace"), &ok, error);
    if (!ok)
        return std::nullopt;
    if (only) {
        filter.onlyWorkspace = parseUuid(*only);
        // Without this check a malformed id would read as no single workspace, and the filter
        // would fall back to its lists.
        if (!filter.onlyWorkspace) {
            setError(error, QStringLiteral("“onlyWorkspace” is not a UUID."));
            return std::nullopt;
        }
    }
    return filter;
}

std::optional<GridFilter> GridFilter::load(const UserDefaults& defaults) {
    const auto bytes = defaults.data(kDefaultsKey);
    if (!bytes)
        return std::nullopt;
    return JsonFile::decode<GridFilter>(*bytes);
}

void GridFilter::save(const std::optional<GridFilter>& filter, UserDefaults& defaults) {
    // Whatever replaces or removes a value that does not decode, that value
    // is kept under a key of its own first.
    const QVariant stored = defaults.value(kDefaultsKey);
    if (stored.isValid()) {
        const auto bytes = defaults.data(kDefaultsKey);
        // A value that cannot be had as bytes counts as unreadable too, just like bytes that do
        // not decode.
        if (!bytes || !JsonFile::decode<GridFilter>(*bytes)) {
            // The time in the key keeps a later unreadable value from overwriting one set aside in
            // an earlier millisecond.
            const qint64 ms = Clock::current().now().toMSecsSinceEpoch();
            defaults.setValue(QStringLiteral("%1.unreadable-%2").arg(kDefaultsKey).arg(ms), stored);
        }
    }

    if (filter && !filter->isEmpty()) {
        // If encoding fails, control falls through to the removal below, so the previous filter
        // does not stay in force.
        if (const auto bytes = Json::encodeCompact(filter->toJson())) {
            defaults.setValue(kDefaultsKey, *bytes);
            return;
        }
    }
    defaults.remove(kDefaultsKey);
}

} // namespace velmora
