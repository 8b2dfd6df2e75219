#pragma once

#include "platform/local/LocalSearchIndex.h"

#include <QStringList>

namespace velmora::test {

/// The in-memory index with switches for the failures the desktop's index
/// may have, and a log of the calls ("delete workspace", "index 3 folder").
class FakeSearchIndex : public LocalSearchIndex {
public:
    bool available = true;
    bool failDelete = false;
    /// Lists of this type are refused.
    std::optional<SearchableItem::Type> refuse;
    QStringList log;

    bool isIndexingAvailable() const override { return available; }
    bool deleteAll(SearchableItem::Type type) override {
        log.append(QStringLiteral("delete ") + name(type));
        return !failDelete && LocalSearchIndex::deleteAll(type);
    }
    bool index(const QList<SearchableItem>& items) override {
        const SearchableItem::Type type =
            items.isEmpty() ? SearchableItem::Type::workspace : items.first().type;
        log.append(QStringLiteral("index %1 %2").arg(items.size()).arg(name(type)));
        if (refuse == type && !items.isEmpty())
            return false;
        return LocalSearchIndex::index(items);
    }

private:
    static QString name(SearchableItem::Type type) {
        return type == SearchableItem::Type::workspace ? QStringLiteral("workspace")
                                                       : QStringLiteral("folder");
    }
};

} // namespace velmora::test
