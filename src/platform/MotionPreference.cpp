/*
 * Asks the registry afresh on each call, so a service installed later counts.
 */
#include "platform/MotionPreference.h"

#include "platform/Platform.h"

namespace velmora {

bool desktopReducesMotion() {
    const std::shared_ptr<MotionPreference> motion = Platform::find<MotionPreference>();
    return motion && motion->reduceMotion();
}

} // namespace velmora
