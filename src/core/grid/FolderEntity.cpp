/*
 * Presents the folders of the saved board as small records for lookup and search. `readStored`
 * loads the layout file and `FolderEntity::of` reduces each folder tile to id, title and app
 * count. `FolderEntity::all` reads directly, while the `FolderQuery` methods share `stored`, which
 * passes the path and that reader to `file_`.
 */
#include "core/grid/FolderEntity.h"

#include "core/base/Localized.h"
#include "core/base/Text.h"
#include "core/grid/BoardStore.h"
#include "core/host/VelmoraPaths.h"

namespace velmora {
namespace {

QList<FolderEntity> readStored(const QString& layout) {
    // The store only reads here; the history folder is the one it belongs to.
    const BoardStore store(layout, VelmoraPaths::layoutHistory(), 60);
    // A missing or undecodable layout gives an empty list, so callers can't tell it from a board
    // without folders.
    const std::optional<Board> board = store.load();
    return board ? FolderEntity::of(*board) : QList<FolderEntity>{};
}

} // namespace

// The count covers every listed app, including ones the board hides.
FolderEntity FolderEntity::of(const Folder& folder) {
    return {folder.id, folder.title, int(folder.apps.size())};
}

QList<FolderEntity> FolderEntity::of(const Board& board) {
    QList<FolderEntity> folders;
    for (const Tile& tile : board.tiles)
        if (const Folder* folder = tile.asFolder())
            folders.append(of(*folder));
    return folders;
}

QList<FolderEntity> FolderEntity::all() {
    return readStored(VelmoraPaths::layout());
}

QString FolderEntity::typeDisplayName() {
    return Localized::text(QStringLiteral("Folder"));
}

QString FolderEntity::subtitle() const {
    return Localized::plural("velmora folder · %n app", "velmora folder · %n apps", count);
}

SearchableItem FolderEntity::searchableItem() const {
    SearchableItem item;
    item.type = SearchableItem::Type::folder;
    item.id = id;
    item.title = title();
    item.subtitle = subtitle();
    item.symbol = QStringLiteral("folder");
    item.displayName = name;
    item.contentDescription = Localized::text(QStringLiteral("velmora folder"));
    item.keywords = {name, QStringLiteral("folder"), QStringLiteral("velmora")};
    return item;
}

const QList<FolderEntity>& FolderQuery::stored() {
    return file_.get(VelmoraPaths::layout(), readStored);
}

// Results follow the board's order, not that of `ids`; unknown ids are skipped and a repeated id
// adds nothing.
QList<FolderEntity> FolderQuery::entities(const QList<QUuid>& ids) {
    QList<FolderEntity> found;
    for (const FolderEntity& folder : stored())
        if (ids.contains(folder.id))
            found.append(folder);
    return found;
}

// Matches the folder's own name only, not the subtitle or the keywords of its search item.
QList<FolderEntity> FolderQuery::entities(const QString& matching) {
    QList<FolderEntity> found;
    for (const FolderEntity& folder : stored())
        if (Text::containsIgnoringCase(folder.name, matching))
            found.append(folder);
    return found;
}

QList<FolderEntity> FolderQuery::suggestedEntities() {
    return stored();
}

} // namespace velmora
