/*
 * Runs the walk with `SelfTestRun::pause` as its wait between steps.
 */
#include "modes/selftest/SelfTestRun.h"
#include "modes/selftest/SelfTestWalk.h"

namespace velmora::SelfTestGroups {

void windows(SelfTestRun& run) {
    SelfTestWalk::walk(run, &SelfTestRun::pause);
}

} // namespace velmora::SelfTestGroups
