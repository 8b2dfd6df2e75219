/*
 * Defines the `core` group with an empty body: `run` stays untouched.
 */
#include "app/SelfTestRun.h"

namespace velmora::SelfTestGroups {

void core(SelfTestRun& run) {
    (void)run;
}

} // namespace velmora::SelfTestGroups
