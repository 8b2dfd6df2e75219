/*
 * The name search runs first; its hits go to the purpose search as the set to leave out. A ":"
 * query gives neither.
 */
#include "launcher/search/SearchHits.h"

#include "app/Grid.h"

#include <QSet>

namespace velmora {

SearchHits SearchHits::of(const Grid& grid, const QString& query) {
    SearchHits hits;
    if (query.startsWith(QLatin1Char(':')))
        return hits;
    hits.names = grid.search(query);
    const QSet<QString> except(hits.names.begin(), hits.names.end());
    hits.purposes = grid.purposeSearch(query, except);
    return hits;
}

} // namespace velmora
