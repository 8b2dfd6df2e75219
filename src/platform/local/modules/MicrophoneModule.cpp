// The microphone's module: PulseAudio's client libraries are loaded with it,
// when voice commands first look for a microphone.
#include "platform/local/PulseAudioInput.h"

extern "C" __attribute__((visibility("default"))) velmora::AudioInput* velmora_make_service() {
    return new velmora::PulseAudioInput();
}
