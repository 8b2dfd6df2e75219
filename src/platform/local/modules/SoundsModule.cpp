// The event sounds' module: libcanberra is loaded with it, at the first sound.
#include "platform/local/LocalSounds.h"

extern "C" __attribute__((visibility("default"))) velmora::Sounds* velmora_make_service() {
    return new velmora::LocalSounds();
}
