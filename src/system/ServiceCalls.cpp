/*
 * Holds the process-wide list of recorded calls, created on first use.
 */
#include "system/ServiceCalls.h"

namespace velmora::ServiceCalls {

QStringList& log() {
    static QStringList calls;
    return calls;
}

} // namespace velmora::ServiceCalls
