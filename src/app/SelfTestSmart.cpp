/*
 * Calling the `smart` group returns at once and leaves `run` unchanged.
 */
#include "app/SelfTestRun.h"

namespace velmora::SelfTestGroups {

void smart(SelfTestRun& run) {
    (void)run;
}

} // namespace velmora::SelfTestGroups
