// Apple icon files (".icns") and the other pictures apps and themes name:
// the table of entries, the choice of one, and its decoding.
#include "FuzzSupport.h"

#include "core/formats/Icns.h"
#include "platform/local/PictureDecoder.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VELMORA_FUZZ_SETUP();
    static const bool gui = fuzz::setUpGui();
    (void)gui;
    const QByteArray bytes = fuzz::bytes(data, size);
    for (const Icns::Entry& entry : Icns::candidates(bytes, 64))
        Icns::singleEntryFile(bytes, entry);
    PictureDecoder::decode(bytes, 64);
    return 0;
}
