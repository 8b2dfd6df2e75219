#include "launcher/IconCache.h"

#include "system/ServiceCalls.h"

namespace velmora {

IconCache& IconCache::shared() {
    static IconCache cache;
    return cache;
}

void IconCache::clear() {
    ServiceCalls::note(QStringLiteral("IconCache.clear"));
}

} // namespace velmora
