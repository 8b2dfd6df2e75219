/*
 * Keeps an ordered list of tiles, each a single app or a folder of apps, together with the hidden
 * apps, renames and icons that belong to it. Edits find their place through `locate` (by app) or
 * `indexOfTile` (by tile id), then change the tile list directly, so an index holds only until the
 * next insertion or removal. The edits here drop a folder once they have taken its last app.
 * Boards are read from JSON, and written either as a JSON value or straight to a writer, with the
 * same members in both forms.
 */
#include "core/grid/Board.h"

#include "core/base/Errors.h"
#include "core/base/Json.h"
#include "core/base/Text.h"
#include "core/base/Uuid.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <numeric>

namespace velmora {
namespace {

const QString kApp = QStringLiteral("app");
const QString kFolder = QStringLiteral("folder");
// The two names a tile can have in JSON. `Tile::fromJson` treats whatever is not `kApp` as a
// folder, so a third kind of tile needs a branch there as well as an entry here.
const QStringList kCases{kApp, kFolder};
const QString kAppPrefix = QStringLiteral("app:");
const QString kFolderPrefix = QStringLiteral("folder:");
const QString kId = QStringLiteral("id");
const QString kTitle = QStringLiteral("title");
const QString kApps = QStringLiteral("apps");
const QString kColor = QStringLiteral("color");
const QString kEmoji = QStringLiteral("emoji");
const QString kCover = QStringLiteral("cover");
const QString kTiles = QStringLiteral("tiles");
const QString kHidden = QStringLiteral("hidden");
const QString kRenames = QStringLiteral("renames");
const QString kIcons = QStringLiteral("icons");
const QString kPayload = QStringLiteral("_0");

QJsonObject stringMapToJson(const QMap<QString, QString>& map) {
    QJsonObject out;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

// An optional object of strings: missing or null gives an empty map, any
// other type or a non-string value fails.
std::optional<QMap<QString, QString>> stringMapFromJson(const QJsonObject& o, const QString& key,
                                                        QString* error) {
    const QJsonValue v = o.value(key);
    QMap<QString, QString> out;
    if (v.isUndefined() || v.isNull())
        return out;
    if (!v.isObject()) {
        setError(error, QStringLiteral("Expected an object for key \"%1\".").arg(key));
        return std::nullopt;
    }
    const QJsonObject map = v.toObject();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        // A single bad value fails the whole map, so a caller never gets a partly read one.
        if (!it.value().isString()) {
            setError(error, QStringLiteral("Expected a string for key \"%1\".").arg(it.key()));
            return std::nullopt;
        }
        out.insert(it.key(), it.value().toString());
    }
    return out;
}

// The set has no order; it is written sorted so that equal boards always
// encode to equal bytes (the history compares bytes).
QStringList sortedHidden(const QSet<QString>& hidden) {
    QStringList out(hidden.cbegin(), hidden.cend());
    std::sort(out.begin(), out.end(), Text::codePointLess);
    return out;
}

// MARK: Writing without a document

// The writers give the members of each object in the encoders' key order.

void writeFolder(Json::Writer& out, const Folder& folder) {
    out.beginObject();
    out.key(kApps);
    out.beginArray();
    for (const QString& app : folder.apps)
        out.string(app);
    out.endArray();
    // An unset color, cover or emoji is left out, not written as null, just as `Folder::toJson`
    // does.
    if (folder.color) {
        out.key(kColor);
        out.string(*folder.color);
    }
    if (folder.cover) {
        out.key(kCover);
        out.string(*folder.cover);
    }
    if (folder.emoji) {
        out.key(kEmoji);
        out.string(*folder.emoji);
    }
    out.key(kId);
    out.string(uuidText(folder.id));
    out.key(kTitle);
    out.string(folder.title);
    out.endObject();
}

// An app is written as {"app":{"_0":"<bundle id>"}} and a folder as {"folder":{"_0":{...}}}, the
// nesting that `Tile::fromJson` unpacks.
void writeTile(Json::Writer& out, const Tile& tile) {
    const QString* bundleID = tile.asApp();
    out.beginObject();
    out.key(bundleID ? kApp : kFolder);
    out.beginObject();
    out.key(kPayload);
    if (bundleID)
        out.string(*bundleID);
    else
        writeFolder(out, *tile.asFolder());
    out.endObject();
    out.endObject();
}

} // namespace

// MARK: Folder

QJsonValue Folder::toJson() const {
    QJsonObject o{{kId, uuidText(id)}, {kTitle, title}, {kApps, QJsonArray::fromStringList(apps)}};
    if (color)
        o.insert(kColor, *color);
    if (emoji)
        o.insert(kEmoji, *emoji);
    if (cover)
        o.insert(kCover, *cover);
    return o;
}

// Members are checked one after another and the first failure ends the reading. The id must parse
// as a UUID; the title and the app list are required, while color, emoji and cover may be missing.
std::optional<Folder> Folder::fromJson(const QJsonValue& json, QString* error) {
    if (!json.isObject()) {
        setError(error, QStringLiteral("Expected an object for a folder."));
        return std::nullopt;
    }
    const QJsonObject o = json.toObject();
    const auto idText = Json::requireString(o, kId, error);
    if (!idText)
        return std::nullopt;
    const auto id = parseUuid(*idText);
    if (!id) {
        setError(error, QStringLiteral("Attempted to decode UUID from invalid UUID string."));
        return std::nullopt;
    }
    auto title = Json::requireString(o, kTitle, error);
    if (!title)
        return std::nullopt;
    auto apps = Json::requireStringArray(o, kApps, error);
    if (!apps)
        return std::nullopt;
    // The three optional reads share this flag, which is tested once after them. An empty result
    // alone could not tell a missing member from a malformed one.
    bool ok = true;
    auto color = Json::optionalString(o, kColor, &ok, error);
    auto emoji = Json::optionalString(o, kEmoji, &ok, error);
    auto cover = Json::optionalString(o, kCover, &ok, error);
    if (!ok)
        return std::nullopt;
    return Folder{*id,
                  std::move(*title),
                  std::move(*apps),
                  std::move(color),
                  std::move(emoji),
                  std::move(cover)};
}

// MARK: Tile

Tile Tile::app(QString bundleID) {
    return Tile{std::move(bundleID)};
}

Tile Tile::folder(Folder folder) {
    return Tile{std::move(folder)};
}

// The id rests on the bundle identifier or the folder's UUID, not on title or position, so it
// still names the same tile after a move or a new title. The prefix tells `indexOfTile` which kind
// to search for.
QString Tile::id() const {
    if (const QString* bundleID = asApp())
        return kAppPrefix + *bundleID;
    return kFolderPrefix + uuidText(asFolder()->id);
}

QStringList Tile::apps() const {
    if (const QString* bundleID = asApp())
        return {*bundleID};
    return asFolder()->apps;
}

QJsonValue Tile::toJson() const {
    if (const QString* bundleID = asApp())
        return Json::keyedCase(kApp, *bundleID);
    return Json::keyedCase(kFolder, asFolder()->toJson());
}

// Takes the nesting apart from the outside in: first the case name, then the value under "_0",
// then the string or folder that the case calls for.
std::optional<Tile> Tile::fromJson(const QJsonValue& json, QString* error) {
    const auto decoded = Json::decodeKeyedCase(json, kCases, error);
    if (!decoded)
        return std::nullopt;
    const auto payload = Json::unlabelledPayload(decoded->second);
    if (!payload) {
        setError(error, QStringLiteral("No value associated with key \"_0\"."));
        return std::nullopt;
    }
    if (decoded->first == kApp) {
        if (!payload->isString()) {
            setError(error, QStringLiteral("Expected a string for key \"_0\"."));
            return std::nullopt;
        }
        return app(payload->toString());
    }
    auto f = Folder::fromJson(*payload, error);
    if (!f)
        return std::nullopt;
    return folder(std::move(*f));
}

// MARK: Board

Board::Board(std::vector<Tile> tiles, QSet<QString> hidden, QMap<QString, QString> renames,
             QMap<QString, QString> icons)
    : tiles(std::move(tiles)), hidden(std::move(hidden)), renames(std::move(renames)),
      icons(std::move(icons)) {}

// Flattens the pages into one list in reading order. `taken` spans loose apps and folders alike,
// so the first appearance of an app wins: one that stands loose on the first page is left out of a
// folder on the second. Folders get new ids, so two boards made from the same layout differ in
// them. Hidden apps, renames and icons start empty.
Board::Board(const Layout& layout) {
    QSet<QString> taken;
    for (const LayoutPage& page : layout.pages) {
        for (const LayoutItem& item : page) {
            if (const LayoutItem::App* app = item.asApp()) {
                if (!taken.contains(app->bundleID)) {
                    taken.insert(app->bundleID);
                    tiles.push_back(Tile::app(app->bundleID));
                }
                continue;
            }
            const LayoutItem::Folder* source = item.asFolder();
            QStringList apps;
            for (const LayoutPage& folderPage : source->pages) {
                for (const LayoutItem& inner : folderPage) {
                    // Folders inside folders have no place on the board.
                    const LayoutItem::App* app = inner.asApp();
                    if (app && !taken.contains(app->bundleID)) {
                        taken.insert(app->bundleID);
                        apps.append(app->bundleID);
                    }
                }
            }
            // A folder whose apps were all met earlier, or that held none, gets no tile.
            if (!apps.isEmpty())
                tiles.push_back(Tile::folder(Folder{newUuid(), source->title, apps, {}, {}, {}}));
        }
    }
}

// Gives a copy, so changing it leaves the board as it was; `updateFolder` is the way to change a
// folder in place.
std::optional<Folder> Board::folder(const QUuid& id) const {
    for (const Tile& tile : tiles) {
        if (const Folder* f = tile.asFolder(); f && f->id == id)
            return *f;
    }
    return std::nullopt;
}

// Finds the first place of the app. For the tiles X, folder [A, B], locating B gives tile 1 and
// position 1 in the folder, while X gives tile 0 and no folder position.
std::optional<Board::Location> Board::locate(const QString& bundleID) const {
    for (size_t i = 0; i < tiles.size(); ++i) {
        const Tile& tile = tiles[i];
        if (const QString* app = tile.asApp()) {
            if (*app == bundleID)
                return Location{static_cast<int>(i), std::nullopt};
        } else if (const qsizetype at = tile.asFolder()->apps.indexOf(bundleID); at >= 0) {
            return Location{static_cast<int>(i), static_cast<int>(at)};
        }
    }
    return std::nullopt;
}

// Folder members appear where their folder stands, in the folder's own order. `dissolveAll` relies
// on this to keep the apps in sequence.
QStringList Board::allApps() const {
    QStringList out;
    out.reserve(static_cast<qsizetype>(tiles.size()));
    for (const Tile& tile : tiles) {
        if (const QString* app = tile.asApp())
            out.append(*app);
        else
            out.append(tile.asFolder()->apps);
    }
    return out;
}

int Board::indexOfTile(const QString& id) const {
    if (id.startsWith(kAppPrefix)) {
        const QStringView bundleID = QStringView(id).mid(kAppPrefix.size());
        for (size_t i = 0; i < tiles.size(); ++i) {
            if (const QString* app = tiles[i].asApp(); app && *app == bundleID)
                return static_cast<int>(i);
        }
    } else if (id.startsWith(kFolderPrefix)) {
        // Folder ids are written in upper case only; any other text names no tile.
        const auto uuid = parseUuid(id.mid(kFolderPrefix.size()));
        // Parsing may accept other spellings of the same UUID, so the text is written out again
        // and compared with what was given.
        if (!uuid || uuidText(*uuid) != QStringView(id).mid(kFolderPrefix.size()))
            return -1;
        for (size_t i = 0; i < tiles.size(); ++i) {
            if (const Folder* f = tiles[i].asFolder(); f && f->id == *uuid)
                return static_cast<int>(i);
        }
    }
    // Reached for an id with neither prefix as well as for one that matches no tile.
    return -1;
}

// The upper bound is the size itself, not the last index, because inserting at the end is allowed.
// Call this after tiles have been taken out, so that the bound fits the shortened list.
int Board::clampPosition(int position) const {
    return std::clamp(position, 0, static_cast<int>(tiles.size()));
}

// Brings the board in line with the installed apps in two passes: first it takes out what is gone,
// then it appends what is new as loose tiles in the order of `installed`. With the tiles A, folder
// [B, C] and C, D installed, the board becomes folder [C], D and the result is [D]. `hidden` is
// neither consulted nor changed, so a newly installed app gets a tile even if it is hidden.
QStringList Board::reconcile(const QStringList& installed) {
    const QSet<QString> installedSet(installed.cbegin(), installed.cend());
    std::vector<Tile> kept;
    kept.reserve(tiles.size());
    for (Tile& tile : tiles) {
        if (const QString* app = tile.asApp()) {
            if (installedSet.contains(*app))
                kept.push_back(std::move(tile));
            continue;
        }
        Folder* f = tile.asFolder();
        // The folder is trimmed in place while its tile is still in the old list; the tile is
        // moved over afterwards, and only if an app is left.
        f->apps.removeIf([&](const QString& id) { return !installedSet.contains(id); });
        if (!f->apps.isEmpty())
            kept.push_back(std::move(tile));
    }
    // Tiles that were moved out are still in the old list up to here, so nothing may read `tiles`
    // before this assignment.
    tiles = std::move(kept);

    const QStringList present = allApps();
    QSet<QString> onBoard(present.cbegin(), present.cend());
    QStringList added;
    for (const QString& id : installed) {
        if (onBoard.contains(id))
            continue;
        // Recording the app at once keeps a repeated identifier in `installed` from getting a
        // second tile.
        onBoard.insert(id);
        tiles.push_back(Tile::app(id));
        added.append(id);
    }
    renames.removeIf([&](const auto& it) { return !installedSet.contains(it.key()); });
    icons.removeIf([&](const auto& it) { return !installedSet.contains(it.key()); });
    return added;
}

// Takes out the first place of the app that `locate` finds, and tells whether there was one.
bool Board::remove(const QString& bundleID) {
    const auto place = locate(bundleID);
    if (!place)
        return false;
    const auto at = tiles.begin() + place->tile;
    if (place->inFolder) {
        Folder* f = at->asFolder();
        f->apps.removeAt(*place->inFolder);
        // Removing the emptied folder shifts the tiles behind it by one. Callers that hold an
        // index must allow for that, as `moveApp` does, or look it up again, as `drop` does.
        if (f->apps.isEmpty())
            tiles.erase(at);
    } else {
        tiles.erase(at);
    }
    return true;
}

// `to` is a gap counted while the tile is still in its old place. Moving A to 3 in A B C D takes A
// out, lowers the target to 2 and gives B C A D, so A lands before D as asked. An unknown id
// changes nothing.
void Board::moveTile(const QString& id, int to) {
    const int from = indexOfTile(id);
    if (from < 0)
        return;
    Tile tile = std::move(tiles[static_cast<size_t>(from)]);
    tiles.erase(tiles.begin() + from);
    // The clamp sees the list without the moved tile, so a target that is too large puts it at the
    // end.
    const int destination = clampPosition(from < to ? to - 1 : to);
    tiles.insert(tiles.begin() + destination, std::move(tile));
}

// Brings an app to the top level, out of its folder if it is in one; a loose app is simply moved
// as a tile.
void Board::moveApp(const QString& bundleID, int toTopLevel) {
    const auto place = locate(bundleID);
    if (!place)
        return;
    if (!place->inFolder) {
        moveTile(kAppPrefix + bundleID, toTopLevel);
        return;
    }
    const int from = place->tile;
    // The count has to be read before `remove`, which may erase the folder.
    const qsizetype count = tiles[static_cast<size_t>(from)].asFolder()->apps.size();
    remove(bundleID);
    // The target shifts only if the folder vanishes in front of it. In X, folder [A], Y, moving A
    // to 2 removes the folder, lowers the target to 1 and gives X A Y. If the folder also held B
    // it would stay, and the target would remain 2.
    const int destination =
        clampPosition(count == 1 && from < toTopLevel ? toTopLevel - 1 : toTopLevel);
    tiles.insert(tiles.begin() + destination, Tile::app(bundleID));
}

bool Board::hasFolderTitled(const QString& title) const {
    return std::any_of(tiles.cbegin(), tiles.cend(), [&](const Tile& tile) {
        const Folder* folder = tile.asFolder();
        return folder && Text::equalsIgnoringCase(folder->title, title);
    });
}

// Titles are compared without regard to case. With folders "Games" and "games 2" on the board,
// asking for "Games" gives "Games 3". The loop ends because the board holds finitely many folders.
QString Board::freeFolderTitle(const QString& title) const {
    if (!hasFolderTitled(title))
        return title;
    for (int n = 2;; ++n) {
        const QString numbered = title + QLatin1Char(' ') + QString::number(n);
        if (!hasFolderTitled(numbered))
            return numbered;
    }
}

// Puts an app into the target folder, or makes a new folder out of the target app and the dropped
// one, and returns that folder's id. The target is checked before anything is removed, so an
// unknown target leaves the app where it was. An app that is not on the board yet is accepted too,
// since the result of `remove` is not needed.
std::optional<QUuid> Board::drop(const QString& bundleID, const QString& onto,
                                 const QString& folderTitle) {
    if (onto == kAppPrefix + bundleID)
        return std::nullopt;
    const int target = indexOfTile(onto);
    if (target < 0)
        return std::nullopt;
    // A folder's only app dropped onto that folder: taking the app out would
    // remove the folder and lose the drop target, so nothing changes.
    if (const auto place = locate(bundleID); place && place->inFolder && place->tile == target) {
        const Folder* f = tiles[static_cast<size_t>(target)].asFolder();
        if (f->apps.size() == 1)
            return f->id;
    }
    remove(bundleID);
    // The target is looked up again by id because taking the app out may have shifted it: dropping
    // A onto B in A, B moves B from index 1 to 0.
    const int index = indexOfTile(onto);
    if (index < 0)
        return std::nullopt;
    Tile& tile = tiles[static_cast<size_t>(index)];
    if (Folder* f = tile.asFolder()) {
        // An app that was already in this folder was taken out above, so it now moves to the end.
        f->apps.append(bundleID);
        return f->id;
    }
    // Copied, because the tile that holds this string is overwritten below. The target app comes
    // first in the new folder.
    const QString targetApp = *tile.asApp();
    Folder made{newUuid(), freeFolderTitle(folderTitle), {targetApp, bundleID}, {}, {}, {}};
    const QUuid id = made.id;
    tile = Tile::folder(std::move(made));
    return id;
}

// Gathers the listed apps into one new folder at the place of the foremost of them. Repeated
// identifiers and apps not on the board are skipped, and if none is left the board stays
// unchanged. For D, B in A B C D the folder holds D, B in that order and the board becomes A,
// folder, C.
std::optional<QUuid> Board::makeFolder(const QStringList& bundleIDs, const QString& title) {
    QStringList members;
    std::optional<int> anchor;
    for (const QString& id : bundleIDs) {
        if (members.contains(id))
            continue;
        const auto place = locate(id);
        if (!place)
            continue;
        members.append(id);
        // The smallest index is kept because the tiles before it hold none of the places found, so
        // the removals below do not shift it.
        anchor = anchor ? std::min(*anchor, place->tile) : place->tile;
    }
    if (!anchor)
        return std::nullopt;
    for (const QString& id : members)
        remove(id);
    // The title is chosen after the removals, so a folder that they emptied no longer blocks its
    // own title.
    Folder made{newUuid(), freeFolderTitle(title), members, {}, {}, {}};
    const QUuid id = made.id;
    tiles.insert(tiles.begin() + clampPosition(*anchor), Tile::folder(std::move(made)));
    return id;
}

// `change` works on a copy that is put back afterwards. It must not add, remove or move tiles of
// this board, since the index found before the call is used again after it. If it leaves the
// folder without apps, the tile is removed.
void Board::updateFolder(const QUuid& id, const std::function<void(Folder&)>& change) {
    const int index = indexOfTile(kFolderPrefix + uuidText(id));
    if (index < 0)
        return;
    Folder copy = *tiles[static_cast<size_t>(index)].asFolder();
    change(copy);
    if (copy.apps.isEmpty())
        tiles.erase(tiles.begin() + index);
    else
        tiles[static_cast<size_t>(index)] = Tile::folder(std::move(copy));
}

void Board::dissolveFolder(const QUuid& id) {
    const int index = indexOfTile(kFolderPrefix + uuidText(id));
    if (index < 0)
        return;
    // The list is copied first, as erasing the tile destroys the folder that owns it.
    const QStringList apps = tiles[static_cast<size_t>(index)].asFolder()->apps;
    const auto at = tiles.erase(tiles.begin() + index);
    std::vector<Tile> loose;
    loose.reserve(static_cast<size_t>(apps.size()));
    for (const QString& app : apps)
        loose.push_back(Tile::app(app));
    // `at` points to what followed the folder, so the apps take its place in order: X, folder [A,
    // B], Y becomes X A B Y.
    tiles.insert(at, std::make_move_iterator(loose.begin()), std::make_move_iterator(loose.end()));
}

void Board::dissolveAll() {
    std::vector<Tile> loose;
    for (const QString& app : allApps())
        loose.push_back(Tile::app(app));
    tiles = std::move(loose);
}

// Sorts the tiles only: a folder goes by its title and its apps keep their order. The keys are
// computed up front, so `name` is called once for each app tile and not at every comparison.
void Board::sortBy(const std::function<QString(const QString&)>& name) {
    std::vector<QString> keys;
    keys.reserve(tiles.size());
    for (const Tile& tile : tiles)
        keys.push_back(tile.asApp() ? name(*tile.asApp()) : tile.asFolder()->title);
    std::vector<size_t> order(tiles.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Indices are sorted instead of tiles, so that `keys` stays aligned with the tiles' old
    // positions. Keys "Mail", "Calendar" give the order 1, 0. Equal keys keep their sequence.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return Text::localizedStandardCompare(keys[a], keys[b]) < 0;
    });
    std::vector<Tile> sorted;
    sorted.reserve(tiles.size());
    for (size_t i : order)
        sorted.push_back(std::move(tiles[i]));
    tiles = std::move(sorted);
}

// Puts the highest count first. A folder counts as much as its most used app, not as the sum: with
// counts of 3 and 9 it scores 9 and comes after an app with 10. Ties keep their present order.
void Board::sortByUse(const std::function<qint64(const QString&)>& count) {
    std::vector<qint64> scores;
    scores.reserve(tiles.size());
    for (const Tile& tile : tiles) {
        const QStringList apps = tile.apps();
        // Starting empty and not at zero lets the first count stand as it is; zero is used only
        // for a folder without apps.
        std::optional<qint64> best;
        for (const QString& app : apps) {
            const qint64 c = count(app);
            best = best ? std::max(*best, c) : c;
        }
        scores.push_back(best.value_or(0));
    }
    std::vector<size_t> order(tiles.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return scores[a] > scores[b]; });
    std::vector<Tile> sorted;
    sorted.reserve(tiles.size());
    for (size_t i : order)
        sorted.push_back(std::move(tiles[i]));
    tiles = std::move(sorted);
}

QJsonValue Board::toJson() const {
    QJsonArray tileArray;
    for (const Tile& tile : tiles)
        tileArray.append(tile.toJson());
    return QJsonObject{{kTiles, tileArray},
                       {kHidden, QJsonArray::fromStringList(sortedHidden(hidden))},
                       {kRenames, stringMapToJson(renames)},
                       {kIcons, stringMapToJson(icons)}};
}

// Only the tiles are required. Missing or null hidden apps, renames and icons are read as empty,
// but a value of the wrong type fails the whole board.
std::optional<Board> Board::fromJson(const QJsonValue& json, QString* error) {
    if (!json.isObject()) {
        setError(error, QStringLiteral("Expected an object for a board."));
        return std::nullopt;
    }
    const QJsonObject o = json.toObject();
    const auto tileArray = Json::requireArray(o, kTiles, error);
    if (!tileArray)
        return std::nullopt;
    auto tiles = Json::decodeList<Tile, std::vector<Tile>>(*tileArray, error);
    if (!tiles)
        return std::nullopt;
    Board board;
    board.tiles = std::move(*tiles);
    const QJsonValue hiddenValue = o.value(kHidden);
    // Tested here because the required read that follows is meant for a member that is present.
    if (!hiddenValue.isUndefined() && !hiddenValue.isNull()) {
        const auto hiddenList = Json::requireStringArray(o, kHidden, error);
        if (!hiddenList)
            return std::nullopt;
        board.hidden = QSet<QString>(hiddenList->cbegin(), hiddenList->cend());
    }
    auto renames = stringMapFromJson(o, kRenames, error);
    if (!renames)
        return std::nullopt;
    auto icons = stringMapFromJson(o, kIcons, error);
    if (!icons)
        return std::nullopt;
    board.renames = std::move(*renames);
    board.icons = std::move(*icons);
    return board;
}

// Must give the same members as `toJson`, so a new member belongs in both. The keys follow in
// alphabetical order, the order in which a `QJsonObject` keeps them, and the hidden apps are
// sorted by the same helper.
void Board::write(Json::Writer& out) const {
    out.beginObject();
    out.key(kHidden);
    out.beginArray();
    for (const QString& id : sortedHidden(hidden))
        out.string(id);
    out.endArray();
    out.key(kIcons);
    out.stringMap(icons);
    out.key(kRenames);
    out.stringMap(renames);
    out.key(kTiles);
    out.beginArray();
    for (const Tile& tile : tiles)
        writeTile(out, tile);
    out.endArray();
    out.endObject();
}

} // namespace velmora
