#include "launcher/search/SearchHits.h"

#include "app/AppModel.h"

#include <QSet>

namespace velmora {

SearchHits SearchHits::of(const AppModel& model, const QString& query) {
    SearchHits hits;
    if (query.startsWith(QLatin1Char(':')))
        return hits;
    hits.names = model.search(query);
    const QSet<QString> except(hits.names.begin(), hits.names.end());
    hits.purposes = model.purposeSearch(query, except);
    return hits;
}

} // namespace velmora
