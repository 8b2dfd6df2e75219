#include "launcher/LauncherState.h"
#include "modes/selftest/SelfTestRun.h"
#include "modes/selftest/SelfTestSmart.h"

namespace velmora::SelfTestSmart {

EdgeDrag edgeDrag(int settleMs) {
    // Not the launcher's state: this one is shown nowhere.
    LauncherState state;
    state.setPageWidth(1000);
    EdgeDrag drag;
    // The first step begins the drag where the strip stands, as the
    // launcher's own scroll handling does.
    state.dragChanged(240, 0.016);
    drag.shown = state.dragOffset();
    state.dragEnded();
    drag.settled = SelfTestRun::waitUntil([&state] { return !state.stripMoving(); }, settleMs);
    drag.offsetAfter = state.dragOffset();
    drag.pageAfter = state.page();
    return drag;
}

} // namespace velmora::SelfTestSmart
