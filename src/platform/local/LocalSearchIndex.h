#pragma once

#include "platform/SearchIndex.h"

namespace velmora {

/// The records live in the app's own memory: GNOME Shell and KRunner ask the
/// running app over the session bus, which answers from them. Indexing is
/// always available; nothing is written to disk.
class LocalSearchIndex : public SearchIndex {
public:
    bool isIndexingAvailable() const override { return true; }
    bool deleteAll(SearchableItem::Type type) override;
    bool index(const QList<SearchableItem>& items) override;
    QList<SearchableItem> records() const override { return records_; }
    quint64 generation() const override { return generation_; }

private:
    QList<SearchableItem> records_;
    quint64 generation_ = 0;
};

} // namespace velmora
