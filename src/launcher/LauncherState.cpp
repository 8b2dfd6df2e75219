#include "launcher/LauncherState.h"

#include "launcher/search/FileSearch.h"

namespace velmora {

void LauncherState::setQuery(const QString& query) {
    if (query_ == query)
        return;
    query_ = query;
    emit queryChanged();
}

void LauncherState::setKeepOpen(bool keepOpen) {
    if (keepOpen_ == keepOpen)
        return;
    keepOpen_ = keepOpen;
    emit keepOpenChanged();
}

void LauncherState::reset() {
    setQuery(QString());
    setKeepOpen(false);
    FileSearch::shared().update(QString()); // drops file results left from the last opening
}

} // namespace velmora
