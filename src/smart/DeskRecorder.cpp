#include "smart/DeskRecorder.h"

#include "system/ServiceCalls.h"

namespace velmora {

DeskRecorder& DeskRecorder::shared() {
    return Shared<DeskRecorder>::getOrMake();
}

void DeskRecorder::start() {
    ServiceCalls::note(QStringLiteral("DeskRecorder.start"));
}

void DeskRecorder::snapshot(DeskSnapshot::Reason reason) {
    ServiceCalls::note(QStringLiteral("DeskRecorder.snapshot.") + DeskSnapshot::text(reason));
}

} // namespace velmora
