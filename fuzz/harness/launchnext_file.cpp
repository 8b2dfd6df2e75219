// Another launcher's SQLite store, read as a file.
#include "FuzzSupport.h"

#include "core/import/RivalImport.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VELMORA_FUZZ_SETUP();
    const QString path = fuzz::writeScratch(QStringLiteral("Data.store"), fuzz::bytes(data, size));
    // The id depends only on the text's length, so runs repeat exactly and texts of equal length
    // share one: nine characters give com.example.9.
    const RivalImport::BundleLookup lookup = [](const QString& app) -> std::optional<QString> {
        return QStringLiteral("com.example.") + QString::number(app.size());
    };
    RivalImport::launchNext(path, lookup);
    return 0;
}
