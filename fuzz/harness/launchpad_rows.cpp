// The old launcher database's rows, grouped into a layout. Every five bytes
// make a row; ids and parents come from a small range so that repeated ids,
// shared parents and cycles are common.
#include "FuzzSupport.h"

#include "core/import/LaunchpadImporter.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VELMORA_FUZZ_SETUP();
    std::vector<LaunchpadImporter::Row> rows;
    for (size_t at = 0; at + 5 <= size; at += 5) {
        const uint8_t* b = data + at;
        LaunchpadImporter::Row row;
        row.id = b[0] % 32;
        row.type = b[1] % 6;
        row.parent = b[2] % 32;
        row.ordering = static_cast<int8_t>(b[3]);
        if (b[4] & 1)
            row.uuid = QStringLiteral("ROOTPAGE");
        else if (b[4] & 2)
            row.uuid = QStringLiteral("HOLDINGPAGE");
        if (b[4] & 4)
            row.title = QStringLiteral("T") + QString::number(b[4] >> 4);
        if (b[4] & 8)
            row.bundleID = QStringLiteral("com.example.") + QString::number(b[4] >> 4);
        rows.push_back(std::move(row));
    }
    LaunchpadImporter::layoutFromRows(rows);
    return 0;
}
