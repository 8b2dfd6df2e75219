// Other launchers' layout files (JSON or property lists), walked for apps
// and folders. App paths resolve without touching the disk.
#include "FuzzSupport.h"

#include "core/import/RivalImport.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VELMORA_FUZZ_SETUP();
    const QString path =
        fuzz::writeScratch(QStringLiteral("layout.plist"), fuzz::bytes(data, size));
    const RivalImport::BundleLookup lookup = [](const QString& app) -> std::optional<QString> {
        if (app.size() % 3 == 0)
            return std::nullopt;
        return QStringLiteral("com.example.") + QString::number(app.size());
    };
    RivalImport::importFile(path, lookup);
    return 0;
}
