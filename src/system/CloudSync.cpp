#include "system/CloudSync.h"

#include "system/ServiceCalls.h"

namespace velmora {

void CloudSync::start() {
    ServiceCalls::note(QStringLiteral("CloudSync.start"));
}

void CloudSync::boardChanged() {
    ServiceCalls::note(QStringLiteral("CloudSync.boardChanged"));
}

} // namespace velmora
