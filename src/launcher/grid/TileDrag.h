#pragma once

#include "core/grid/Board.h"
#include "core/grid/InstalledApp.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

class QMimeData;

namespace velmora {

class AppCatalog;
class Grid;
class Navigation;

/// Where a dragged tile would land relative to the tile under the pointer.
enum class DropZone { before, center, after };

/// The drag and drop of grid tiles: the private drag type, its payload, the
/// drop zones and the board edits a drop makes.
namespace TileDrag {

/// The drag type of tiles. Its data is the payload text; only a drag that
/// also carries this process's token (`kTokenType`) is accepted, so tiles
/// never arrive from another program.
inline constexpr char kMimeType[] = "com.zorvane.velmora.tile";
/// The per-process token that marks a tile drag as coming from this process.
inline constexpr char kTokenType[] = "application/x-velmora-process-token";

/// What a tile drag carries: the folder the tile was dragged out of (none
/// from the top level) and the tile's id.
struct Payload {
    std::optional<QUuid> folder;
    QString tileId;
    bool operator==(const Payload&) const = default;
};

/// "<folder UUID or nothing>|<tile id>" in UTF-8.
QByteArray encode(const Payload& payload);
/// The payload of `data`: none unless it is UTF-8 text holding "|". A folder
/// part that is not a UUID counts as no folder.
std::optional<Payload> decode(const QByteArray& data);

/// This process's token: random, made once.
QByteArray processToken();

/// The drag data of a tile: the payload with the process token and, for an
/// app that is installed, the app's file URL (readable by every program).
QMimeData* mimeData(const Tile& tile, const std::optional<QUuid>& folder,
                    const QHash<QString, InstalledApp>& apps);
/// The tile payload of drag data, only when it comes from this process.
std::optional<Payload> payload(const QMimeData* data);
/// True when the drag data holds a tile of this process.
bool carriesTile(const QMimeData* data);
/// The local files of drag data that carries no tile.
QList<QUrl> files(const QMimeData* data);

/// The zone at `x` points into a tile whose drop extent is `width` wide:
/// top level before < 0.25 <= center <= 0.75 < after; in a folder before
/// below one half, else after.
DropZone zoneFor(double x, double width, bool inFolder);

/// A board edit and the history reason it is saved with.
struct Edit {
    Board board;
    QString reason;
};

/// The title of a folder made by dropping app `dragged` on `target` of
/// `board`: the category title of the dragged app, else of the target app,
/// the first that no other folder carries once the dragged app has left its
/// place; else the first of them or "Folder", which the board numbers
/// ("Utilities 2").
QString folderTitle(const Board& board, const QString& dragged, const Tile& target,
                    const QHash<QString, InstalledApp>& apps);

/// The edit of a tile dropped on `target` (shown in `folder`, none at the
/// top level) in `zone`; none when the drop changes nothing. An app dropped
/// on a tile inside a folder it is not in moves into that folder and leaves
/// the place it came from, so the board never holds an app twice.
std::optional<Edit> tileEdit(const Board& board, const QHash<QString, InstalledApp>& apps,
                             const Tile& target, const std::optional<QUuid>& folder,
                             std::optional<DropZone> zone, const Payload& payload);
/// The edit of a tile dropped on the background: in front of the top-level
/// tile at `to` (the place under the pointer; the end when `to` is the
/// number of tiles). Without a place an app goes to the end of the top
/// level and a folder stays.
std::optional<Edit> backgroundEdit(const Board& board, const Payload& payload,
                                   std::optional<int> to = std::nullopt);

/// Assigns and saves the edited board when it differs from the grid's;
/// true when it did.
bool save(Grid& grid, const std::optional<Edit>& edit);

/// Opens each file dropped on an app's tile with that installed app, one
/// request per file, then hides the launcher. An app that is not installed
/// opens nothing and the launcher stays. Gives the number of requests made.
int openFiles(const AppCatalog& catalog, Navigation& navigation, const QList<QUrl>& files,
              const QString& bundleID);

} // namespace TileDrag
} // namespace velmora
