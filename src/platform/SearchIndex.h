#pragma once

#include "core/search/SearchableItem.h"

#include <QList>

namespace velmora {

/// The desktop's search index of the app's workspaces and folders: records
/// are written whole and deleted by type, and the desktop's search finds
/// them and hands a chosen one back to the app. Main thread only.
class SearchIndex {
public:
    virtual ~SearchIndex() = default;

    /// False where the desktop's search cannot be given records at all.
    virtual bool isIndexingAvailable() const = 0;
    /// Removes every record of that type. False when that failed.
    [[nodiscard]] virtual bool deleteAll(SearchableItem::Type type) = 0;
    /// Adds the records, replacing those of the same type and id. False when
    /// none was taken.
    [[nodiscard]] virtual bool index(const QList<SearchableItem>& items) = 0;

    /// The records the desktop's search can find now, in the order they were
    /// indexed.
    virtual QList<SearchableItem> records() const = 0;
    /// Counts every change of `records()`, so that a reader can keep what it
    /// derived from them until the next change.
    virtual quint64 generation() const = 0;
};

} // namespace velmora
