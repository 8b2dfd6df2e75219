/*
 * Keeps searchable records in a list, one per type and id as items are indexed, and counts changes
 * in generation_.
 */
#include "platform/local/LocalSearchIndex.h"

#include <algorithm>

namespace velmora {

bool LocalSearchIndex::deleteAll(SearchableItem::Type type) {
    if (records_.removeIf([type](const SearchableItem& r) { return r.type == type; }) > 0)
        ++generation_;
    return true;
}

bool LocalSearchIndex::index(const QList<SearchableItem>& items) {
    for (const SearchableItem& item : items) {
        const auto same = [&item](const SearchableItem& r) {
            return r.type == item.type && r.id == item.id;
        };
        if (const auto it = std::find_if(records_.begin(), records_.end(), same);
            it != records_.end())
            *it = item;
        else
            records_.append(item);
    }
    // Raised once per call, even for an empty list or unchanged items, whereas deleteAll raises it
    // only when something was removed.
    ++generation_;
    return true;
}

} // namespace velmora
