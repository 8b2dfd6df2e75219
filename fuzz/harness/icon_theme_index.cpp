// Icon theme index files ("index.theme"): folders, sizes, scales and the
// themes they inherit, read when an icon is looked up.
#include "FuzzSupport.h"

#include "platform/local/IconTheme.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VELMORA_FUZZ_SETUP();
    const QString base = fuzz::scratch() + QStringLiteral("/icons");
    static const bool folders = [&] {
        QDir().mkpath(base + QStringLiteral("/Fuzz/48x48/apps"));
        return fuzz::writeScratch(QStringLiteral("icons/Fuzz/48x48/apps/app.png"), "png").size() >
               0;
    }();
    (void)folders;
    fuzz::writeScratch(QStringLiteral("icons/Fuzz/index.theme"), fuzz::bytes(data, size));
    const IconTheme theme({base}, {}, QStringLiteral("Fuzz"));
    theme.find(QStringLiteral("app"), 48);
    theme.find(QStringLiteral("missing"), 256);
    return 0;
}
