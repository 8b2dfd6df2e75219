#include "app/SelfTestRun.h"

namespace velmora::SelfTestGroups {

void windows(SelfTestRun& run) {
    (void)run;
}

} // namespace velmora::SelfTestGroups
