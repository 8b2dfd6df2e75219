// Queries of the file-name index: any text a user can type, over a small
// index of names with every kind of character.
#include "FuzzSupport.h"

#include "core/search/FileIndex.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VELMORA_FUZZ_SETUP();
    static const FileIndex index = [] {
        std::vector<FileIndex::Item> items;
        const QDateTime when = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
        for (const char* path :
             {"/home/al/Documents/Report 2024.pdf", "/home/al/Music/Café del Mar.mp3",
              "/home/al/src/velmora/README.md", "/home/al/日本語/ファイル.txt",
              "/home/al/Pictures/IMG_0001.JPG", "/home/al/a", "/home/al/.hidden/x",
              "/home/al/emoji/👩‍💻 notes.txt", "/home/al/Desktop/résumé final (2).docx"})
            items.push_back({QString::fromUtf8(path), when, when});
        return FileIndex::fromItems(items);
    }();
    const QByteArray bytes = fuzz::bytes(data, size);
    const int limit = size > 0 ? 1 + data[0] % 16 : 8;
    index.query(QString::fromUtf8(bytes), limit);
    return 0;
}
