#include "system/SpotlightIndex.h"

#include "system/ServiceCalls.h"

namespace velmora {

SpotlightIndex& SpotlightIndex::shared() {
    return Shared<SpotlightIndex>::getOrMake();
}

void SpotlightIndex::update() {
    ServiceCalls::note(QStringLiteral("SpotlightIndex.update"));
}

} // namespace velmora
