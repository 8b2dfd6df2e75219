#include "system/SpotlightIndex.h"

#include "system/ServiceCalls.h"

namespace velmora {

SpotlightIndex& SpotlightIndex::shared() {
    static SpotlightIndex instance;
    return instance;
}

void SpotlightIndex::update() {
    ServiceCalls::note(QStringLiteral("SpotlightIndex.update"));
}

} // namespace velmora
