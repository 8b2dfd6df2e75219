/*
 * Turns the drag of a tile into drag data, and a drop into an edited copy of the board. mimeData()
 * packs the payload with this process's token, and payload() decodes it only when that token
 * matches; other data can only yield local files, for openFiles(). zoneFor() names the part of a
 * tile under the pointer, from which tileEdit() chooses between making a folder, moving and
 * reordering, while backgroundEdit() handles drops beside the tiles. Both work on a copy and give
 * no edit when the board stays equal; save() then writes an edit to the grid.
 */
#include "launcher/grid/TileDrag.h"

#include "app/AppCatalog.h"
#include "app/Grid.h"
#include "app/Navigation.h"
#include "core/grid/AutoFolders.h"

#include "core/base/Localized.h"
#include "platform/FileOpener.h"
#include "platform/Platform.h"
#include <QMimeData>
#include <QRandomGenerator>
#include <QStringDecoder>

namespace velmora::TileDrag {

namespace {
// Marks the id of an app tile; the rest of the id is the bundle id, so "app:mail" stands for
// "mail".
const QString kApp = QStringLiteral("app:");

} // namespace

// The bar is written even without a folder: an app from the top level becomes "|app:mail".
QByteArray encode(const Payload& payload) {
    QString text;
    if (payload.folder)
        text = payload.folder->toString(QUuid::WithoutBraces).toUpper();
    text += QLatin1Char('|');
    text += payload.tileId;
    return text.toUtf8();
}

std::optional<Payload> decode(const QByteArray& data) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(data);
    // Checked after decoding, because bad bytes do not stop the decoder but come out as
    // replacement characters.
    if (decoder.hasError())
        return std::nullopt;
    // The first bar separates the parts. A UUID holds none, so later bars belong to the tile id:
    // "|app:a|b" gives "app:a|b".
    const qsizetype bar = text.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return std::nullopt;
    Payload payload;
    const QUuid folder = QUuid::fromString(text.left(bar));
    if (!folder.isNull())
        payload.folder = folder;
    payload.tileId = text.mid(bar + 1);
    return payload;
}

QByteArray processToken() {
    static const QByteArray token = [] {
        QByteArray bytes(16, '\0');
        // The 4 counts 32-bit words, not bytes: it fills exactly the 16 bytes above, and the two
        // numbers must change together.
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), 4);
        return bytes.toHex();
    }();
    return token;
}

// The caller owns the result until it hands it to a QDrag.
QMimeData* mimeData(const Tile& tile, const std::optional<QUuid>& folder,
                    const QHash<QString, InstalledApp>& apps) {
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kMimeType), encode({folder, tile.id()}));
    data->setData(QString::fromLatin1(kTokenType), processToken());
    if (const QString* app = tile.asApp()) {
        const auto it = apps.constFind(*app);
        if (it != apps.constEnd() && !it->url.isEmpty())
            data->setUrls({QUrl::fromLocalFile(it->url)});
    }
    return data;
}

// Data without a token reads as an empty array, which differs from the 32 hex digits of the token.
bool carriesTile(const QMimeData* data) {
    return data && data->hasFormat(QString::fromLatin1(kMimeType)) &&
           data->data(QString::fromLatin1(kTokenType)) == processToken();
}

std::optional<Payload> payload(const QMimeData* data) {
    if (!carriesTile(data))
        return std::nullopt;
    return decode(data->data(QString::fromLatin1(kMimeType)));
}

QList<QUrl> files(const QMimeData* data) {
    QList<QUrl> out;
    // An app tile carries its app's file URL as well; without this test, dropping one on another
    // app would look like a file to open.
    if (!data || carriesTile(data))
        return out;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            out.append(url);
    return out;
}

DropZone zoneFor(double x, double width, bool inFolder) {
    // The lower bound avoids dividing by zero. At x = 60 of 100 the share is 0.6: the centre at
    // the top level, but after in a folder, which has no centre zone.
    const double f = x / std::max(width, 1.0);
    if (inFolder)
        return f < 0.5 ? DropZone::before : DropZone::after;
    if (f < 0.25)
        return DropZone::before;
    if (f > 0.75)
        return DropZone::after;
    return DropZone::center;
}

QString folderTitle(const Board& board, const QString& dragged, const Tile& target,
                    const QHash<QString, InstalledApp>& apps) {
    QStringList titles;
    if (const QString* targetApp = target.asApp()) {
        // The dragged app comes first, so its category wins over the target's when both titles are
        // free.
        for (const QString& id : {dragged, *targetApp}) {
            const auto it = apps.constFind(id);
            if (it == apps.constEnd())
                continue;
            if (auto title = AutoFolders::folderTitle(AutoFolders::category(*it)))
                titles.append(*title);
        }
    }
    if (titles.isEmpty())
        return localized("Folder");
    // The folder the app is dragged out of may go with it, and its title
    // with it.
    Board left = board;
    left.remove(dragged);
    // With "Games" and "Utilities" as candidates and another folder already titled "Games", the
    // result is "Utilities".
    for (const QString& title : std::as_const(titles))
        if (!left.hasFolderTitled(title))
            return title;
    return titles.first();
}

namespace {
// Compares whole boards, so a drop that puts a tile back where it was gives no edit and no history
// entry.
std::optional<Edit> changed(const Board& before, Board after, const char* reason) {
    if (after == before)
        return std::nullopt;
    return Edit{std::move(after), localized(reason)};
}
} // namespace

std::optional<Edit> tileEdit(const Board& board, const QHash<QString, InstalledApp>& apps,
                             const Tile& target, const std::optional<QUuid>& folder,
                             std::optional<DropZone> zone, const Payload& payload) {
    const QString& dragged = payload.tileId;
    if (dragged == target.id())
        return std::nullopt;
    const bool isApp = dragged.startsWith(kApp);
    const QString app = isApp ? dragged.mid(kApp.size()) : QString();

    if (!folder) {
        // Only an app in the centre goes this way. A folder dropped there, or a drop without a
        // zone, falls through and lands in front of the target.
        if (zone == DropZone::center && isApp) {
            Board copy = board;
            copy.drop(app, target.id(), folderTitle(board, app, target, apps));
            return changed(board, std::move(copy),
                           QT_TRANSLATE_NOOP("Localizable", "Made a folder"));
        }
        const auto it = std::find_if(board.tiles.begin(), board.tiles.end(),
                                     [&](const Tile& t) { return t.id() == target.id(); });
        if (it == board.tiles.end())
            return std::nullopt;
        const int i = static_cast<int>(it - board.tiles.begin());
        // Counted on the board before the move, with the dragged tile still in it: a target at 3
        // gives 3 for before and 4 for after.
        const int index = zone == DropZone::after ? i + 1 : i;
        Board copy = board;
        // An app out of a folder has no top-level tile to move, so it is moved by bundle id;
        // anything else goes by its full tile id.
        if (isApp && payload.folder)
            copy.moveApp(app, index);
        else
            copy.moveTile(dragged, index);
        return changed(board, std::move(copy), QT_TRANSLATE_NOOP("Localizable", "Moved"));
    }

    const QString* targetApp = target.asApp();
    // Inside a folder only apps can be placed, and the folder must still be on the board.
    if (!isApp || !targetApp || !board.folder(*folder))
        return std::nullopt;
    Board copy = board;
    // An app from another folder or the top level first leaves its place,
    // so that it is on the board once.
    if (!copy.folder(*folder)->apps.contains(app))
        copy.remove(app);
    const QString t = *targetApp;
    const bool after = zone == DropZone::after;
    copy.updateFolder(*folder, [&](Folder& f) {
        // Removed before the target is looked up, so that the index fits the shortened list.
        // Dragging a behind c in a, b, c leaves b, c with c at 1; inserting at 2 gives b, c, a. A
        // target no longer in the folder sends the app to its end.
        f.apps.removeAll(app);
        const qsizetype j = f.apps.indexOf(t);
        const qsizetype at = j < 0 ? f.apps.size() : (after ? j + 1 : j);
        f.apps.insert(at, app);
    });
    return changed(board, std::move(copy), QT_TRANSLATE_NOOP("Localizable", "Reordered folder"));
}

std::optional<Edit> backgroundEdit(const Board& board, const Payload& payload,
                                   std::optional<int> to) {
    const bool isApp = payload.tileId.startsWith(kApp);
    if (!isApp && !to)
        return std::nullopt;
    const int end = static_cast<int>(board.tiles.size());
    // Keeps the place within the board: with 5 tiles, 9 becomes 5 and -1 becomes 0; no place means
    // the end.
    const int at = std::clamp(to.value_or(end), 0, end);
    Board copy = board;
    if (isApp)
        copy.moveApp(payload.tileId.mid(kApp.size()), at);
    else
        copy.moveTile(payload.tileId, at);
    // Leaving a folder decides the reason, whatever the place; only top-level moves tell the end
    // from elsewhere.
    if (payload.folder)
        return changed(board, std::move(copy),
                       QT_TRANSLATE_NOOP("Localizable", "Moved out of folder"));
    return changed(board, std::move(copy),
                   at == end ? QT_TRANSLATE_NOOP("Localizable", "Moved to end")
                             : QT_TRANSLATE_NOOP("Localizable", "Moved"));
}

bool save(Grid& grid, const std::optional<Edit>& edit) {
    // Compared with the grid's present board, since the edit was made from the board its caller
    // passed in.
    if (!edit || edit->board == grid.board())
        return false;
    // Assigned first, because saveBoard() is given only the reason and not the board.
    grid.setBoard(edit->board);
    grid.saveBoard(edit->reason);
    return true;
}

int openFiles(const AppCatalog& catalog, Navigation& navigation, const QList<QUrl>& files,
              const QString& bundleID) {
    const auto app = catalog.apps().constFind(bundleID);
    if (app == catalog.apps().constEnd())
        return 0;
    const auto opener = Platform::find<FileOpener>();
    int requests = 0;
    for (const QUrl& file : files) {
        if (opener)
            (void)opener->open(file, app->url); // a refusal is not reported
        // Counts every file, also when there is no opener or it refuses, so one file is enough to
        // hide the launcher; an empty list gives 0 and leaves it open.
        ++requests;
    }
    if (requests > 0)
        navigation.hideLauncher();
    return requests;
}

} // namespace velmora::TileDrag
