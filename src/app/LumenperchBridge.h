#pragma once

#include "core/base/Shared.h"

namespace velmora {

/// The bridge to the companion notch app. Minimal stand-in until the bridge
/// exists: calls are only recorded; nothing is contacted.
class LumenperchBridge {
public:
    static LumenperchBridge& shared();

    /// Restarts the bridge task (stand-in: recorded only).
    void start();
    /// Stops the bridge task (stand-in: recorded only).
    void stop();
    /// Sends the current card (stand-in: recorded only).
    void update();

private:
    friend class Shared<LumenperchBridge>;
    LumenperchBridge() = default;
};

} // namespace velmora
