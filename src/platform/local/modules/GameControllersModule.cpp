// The game controllers' module: SDL is loaded with it, at the first use.
#include "platform/local/SdlGameControllers.h"

extern "C" __attribute__((visibility("default"))) velmora::GameControllers* velmora_make_service() {
    return new velmora::SdlGameControllers();
}
