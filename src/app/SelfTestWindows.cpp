/*
 * Leaves the `windows` group to `SelfTestWalk::walk`, handing over `SelfTestRun::pause` uncalled.
 */
#include "app/SelfTestRun.h"
#include "system/SelfTestWalk.h"

namespace velmora::SelfTestGroups {

void windows(SelfTestRun& run) {
    SelfTestWalk::walk(run, &SelfTestRun::pause);
}

} // namespace velmora::SelfTestGroups
