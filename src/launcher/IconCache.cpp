#include "launcher/IconCache.h"

#include "system/ServiceCalls.h"

namespace velmora {

IconCache& IconCache::shared() {
    return Shared<IconCache>::getOrMake();
}

void IconCache::clear() {
    ServiceCalls::note(QStringLiteral("IconCache.clear"));
}

} // namespace velmora
