/*
 * Runs fontconfig's initialisation on a thread started at construction and joined at destruction.
 */
#include "platform/local/FontConfigWarmUp.h"

#include <fontconfig/fontconfig.h>

namespace velmora {

FontConfigWarmUp::FontConfigWarmUp() : thread_([] { FcInit(); }) {}

FontConfigWarmUp::~FontConfigWarmUp() {
    if (thread_.joinable())
        thread_.join();
}

} // namespace velmora
