#include "smart/DeskRecorder.h"

#include "system/ServiceCalls.h"

namespace velmora {

DeskRecorder& DeskRecorder::shared() {
    static DeskRecorder instance;
    return instance;
}

void DeskRecorder::start() {
    ServiceCalls::note(QStringLiteral("DeskRecorder.start"));
}

} // namespace velmora
