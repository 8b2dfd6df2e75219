#pragma once

#include "core/base/FileIO.h"
#include "core/grid/Board.h"
#include "core/search/SearchableItem.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace velmora {

/// A folder of the launcher grid's top level as other programs name it: the
/// desktop's search and the Focus filter. Holds the folder's id, title and
/// number of apps.
struct FolderEntity {
    QUuid id;
    QString name;
    int count = 0;

    bool operator==(const FolderEntity&) const = default;

    /// The entity of a folder.
    static FolderEntity of(const Folder& folder);
    /// One entity per folder tile of `board`, in grid order; app tiles add
    /// nothing.
    static QList<FolderEntity> of(const Board& board);
    /// The folders of the stored layout ("layout.json" in the support folder,
    /// whichever layout the launcher shows); none when the file is missing or
    /// does not decode. Reads the file on each call.
    static QList<FolderEntity> all();

    /// "Folder".
    static QString typeDisplayName();
    QString title() const { return name; }
    /// "velmora folder · <count> apps".
    QString subtitle() const;
    /// The search record: title, subtitle and the symbol "folder"; display
    /// name the name, description "velmora folder", keywords the name,
    /// "folder" and "velmora".
    SearchableItem searchableItem() const;
};

/// Looks folders of the stored layout up for other programs, in grid order,
/// reading "layout.json" again only when it changed since the last call. One
/// query serves one thread.
class FolderQuery {
public:
    /// The folders whose id is among `ids`, in grid order.
    QList<FolderEntity> entities(const QList<QUuid>& ids);
    /// The folders whose name contains `text`, ignoring case by the user's
    /// locale (one way only: a longer text never matches); nothing for an
    /// empty text.
    QList<FolderEntity> entities(const QString& matching);
    /// Every folder.
    QList<FolderEntity> suggestedEntities();

private:
    const QList<FolderEntity>& stored();

    FileIO::Cached<QList<FolderEntity>> file_;
};

} // namespace velmora
