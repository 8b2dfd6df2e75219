// JSON that comes from outside or from files a user may hand us: imported
// layouts, boards, workspaces and shortcuts, decoded from one parsed value.
#include "FuzzSupport.h"

#include "core/base/Json.h"
#include "core/grid/Board.h"
#include "core/grid/Layout.h"
#include "core/summon/Shortcut.h"
#include "core/workspaces/Workspace.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VELMORA_FUZZ_SETUP();
    const auto json = Json::parse(fuzz::bytes(data, size));
    if (!json)
        return 0;
    if (const auto layout = Layout::fromJson(*json)) {
        layout->appCount();
        layout->toJson();
    }
    if (const auto board = Board::fromJson(*json))
        board->toJson();
    if (const auto workspace = Workspace::fromJson(*json))
        workspace->toJson();
    Shortcut::fromJson(*json);
    return 0;
}
