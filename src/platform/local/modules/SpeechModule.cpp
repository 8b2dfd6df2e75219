// The speech recogniser's module: pocketsphinx (with its numeric libraries)
// is loaded with it, when voice commands are first used. The microphone comes
// from the program's own registry through `audio`.
#include "platform/local/PocketSphinxRecognizer.h"

extern "C" __attribute__((visibility("default"))) velmora::SpeechRecognizer*
velmora_make_service(const velmora::PocketSphinxRecognizer::AudioSource* audio) {
    return new velmora::PocketSphinxRecognizer(velmora::PocketSphinxRecognizer::Model::standard(),
                                               *audio);
}
