#include "smart/DeskRecorder.h"

#include "system/ServiceCalls.h"

namespace velmora {

DeskRecorder& DeskRecorder::shared() {
    return Shared<DeskRecorder>::getOrMake();
}

void DeskRecorder::start() {
    ServiceCalls::note(QStringLiteral("DeskRecorder.start"));
}

} // namespace velmora
