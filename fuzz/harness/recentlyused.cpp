// The desktop's recently-used list ("recently-used.xbel"): bookmarks, their
// times and the programs that used them.
#include "FuzzSupport.h"

#include "core/search/RecentlyUsed.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VELMORA_FUZZ_SETUP();
    const QByteArray xbel = fuzz::bytes(data, size);
    // Kept for the query and the loop below, while parse() starts from the raw bytes again.
    const QList<RecentlyUsed::Bookmark> bookmarks = RecentlyUsed::bookmarks(xbel);
    RecentlyUsed::parse(xbel);
    RecentlyUsed::filesUsedBy(bookmarks, QStringLiteral("/usr/bin/gedit"),
                              QStringLiteral("Text Editor"), 8);
    // The exec texts come from the input itself, unlike the fixed program path given to
    // filesUsedBy(). The list is const, so looping over it does not detach a copy.
    for (const RecentlyUsed::Bookmark& bookmark : bookmarks)
        for (const RecentlyUsed::Application& app : bookmark.applications)
            RecentlyUsed::program(app.exec);
    return 0;
}
