#pragma once

#include "core/grid/Layout.h"

#include <QJsonValue>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace velmora {

namespace Json {
class Writer;
} // namespace Json

/// A folder on the board: a titled, ordered list of bundle IDs with an
/// optional look.
struct Folder {
    QUuid id;
    QString title;
    /// Bundle IDs in display order.
    QStringList apps;
    /// Colour from the folder style menu; absent means the default look.
    std::optional<QString> color;
    std::optional<QString> emoji;
    /// Absolute path of a picture shown instead of the folder's mini grid.
    std::optional<QString> cover;

    bool operator==(const Folder&) const = default;

    /// Keys "id" (upper-case UUID), "title", "apps"; "color", "emoji" and
    /// "cover" only when present.
    QJsonValue toJson() const;
    static std::optional<Folder> fromJson(const QJsonValue& json, QString* error = nullptr);
};

/// One place of the grid: an app or a folder.
struct Tile {
    std::variant<QString, Folder> value;

    static Tile app(QString bundleID);
    static Tile folder(Folder folder);

    /// The bundle ID of an app tile, else nullptr.
    const QString* asApp() const { return std::get_if<QString>(&value); }
    const Folder* asFolder() const { return std::get_if<Folder>(&value); }
    Folder* asFolder() { return std::get_if<Folder>(&value); }

    /// "app:<bundle ID>" or "folder:<UUID in upper case>".
    QString id() const;
    /// The one bundle ID of an app tile, or the folder's apps.
    QStringList apps() const;

    bool operator==(const Tile&) const = default;

    /// Keyed form: `{"app":{"_0":"<bundle ID>"}}` or `{"folder":{"_0":{…}}}`.
    QJsonValue toJson() const;
    static std::optional<Tile> fromJson(const QJsonValue& json, QString* error = nullptr);
};

/// The arrangement of the launcher grid: one ordered list of tiles (pages are
/// not stored) and three per-app adjustments keyed by bundle ID.
struct Board {
    std::vector<Tile> tiles;
    /// Apps the user hid; they stay in `tiles` and are left out when shown.
    QSet<QString> hidden;
    /// Bundle ID to the name shown instead of the app's own.
    QMap<QString, QString> renames;
    /// Bundle ID to the absolute path of a custom icon picture.
    QMap<QString, QString> icons;

    Board() = default;
    Board(std::vector<Tile> tiles, QSet<QString> hidden, QMap<QString, QString> renames,
          QMap<QString, QString> icons);
    /// Joins the layout's pages into one list; each bundle ID is kept at its
    /// first place only, folders left without apps are dropped and folders
    /// nested in folders contribute nothing.
    explicit Board(const Layout& layout);

    bool operator==(const Board&) const = default;

    /// Where an app first occurs: its tile's index and, inside a folder, its
    /// index among the folder's apps.
    struct Location {
        int tile = 0;
        std::optional<int> inFolder;
        bool operator==(const Location&) const = default;
    };

    /// The folder of the first folder tile with that id.
    std::optional<Folder> folder(const QUuid& id) const;
    std::optional<Location> locate(const QString& bundleID) const;
    /// Every bundle ID on the board in display order, folder contents in the
    /// folder's place; repeats are kept.
    QStringList allApps() const;

    // Edits. None fails: a missing app, tile or folder changes nothing and
    // positions outside the tile list are clamped.

    /// Keeps only installed apps (folders left empty go), then appends the
    /// installed apps not yet on the board, in the given order. Renames and
    /// icons of apps no longer installed go; `hidden` is untouched. Gives the
    /// bundle IDs appended.
    QStringList reconcile(const QStringList& installed);
    /// Takes the app out of its first place; a folder left empty goes.
    bool remove(const QString& bundleID);
    /// Moves the tile with that id in front of the tile that stood at `to`.
    void moveTile(const QString& id, int to);
    /// Makes the app a top-level tile in front of the tile that stood at
    /// `toTopLevel`.
    void moveApp(const QString& bundleID, int toTopLevel);
    /// Whether a folder of the board is titled `title`, letter case ignored
    /// (as a folder is looked up by its name).
    bool hasFolderTitled(const QString& title) const;
    /// `title` when no folder of the board carries it, else the first of
    /// "<title> 2", "<title> 3", … that none does: the title a new folder
    /// takes, so that a name names one folder.
    QString freeFolderTitle(const QString& title) const;

    /// Drops an app onto the middle of the tile with id `onto`: into a folder,
    /// or onto an app, which makes a new folder titled `folderTitle` (made
    /// free with `freeFolderTitle`). Gives the folder that now holds the app.
    std::optional<QUuid> drop(const QString& bundleID, const QString& onto,
                              const QString& folderTitle);
    /// Gathers the given apps that are on the board into a new folder at the
    /// place of the first of them in grid order, titled `title` made free
    /// with `freeFolderTitle`.
    std::optional<QUuid> makeFolder(const QStringList& bundleIDs, const QString& title);
    /// Calls `change` on a copy of the folder and puts it back; a folder left
    /// without apps is removed.
    void updateFolder(const QUuid& id, const std::function<void(Folder&)>& change);
    /// Replaces the folder by its apps, in place.
    void dissolveFolder(const QUuid& id);
    /// Replaces every folder by its apps, in place.
    void dissolveAll();
    /// Stable sort of the top-level tiles by name in the localized standard
    /// order: apps by `name(bundleID)`, folders by title.
    void sortBy(const std::function<QString(const QString&)>& name);
    /// Stable sort of the top-level tiles by use, highest first: a tile scores
    /// the largest count of its apps.
    void sortByUse(const std::function<qint64(const QString&)>& count);

    /// Keys "tiles", "hidden", "renames", "icons"; only "tiles" is required
    /// when reading, and any fault fails the whole board.
    QJsonValue toJson() const;
    static std::optional<Board> fromJson(const QJsonValue& json, QString* error = nullptr);

    /// Writes `toJson()` without building it: the same bytes the writer gives
    /// for that value.
    void write(Json::Writer& out) const;

private:
    int indexOfTile(const QString& id) const;
    int clampPosition(int position) const;
};

} // namespace velmora
