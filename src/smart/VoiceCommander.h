#pragma once

#include "core/base/Shared.h"

namespace velmora {

/// Push-to-talk voice commands. Minimal stand-in until voice commands exist:
/// presses and releases are only recorded; nothing listens.
class VoiceCommander {
public:
    static VoiceCommander& shared();

    /// Starts listening (stand-in: recorded only).
    void pressed();
    /// Stops listening and runs the command heard (stand-in: recorded only).
    void released();

private:
    friend class Shared<VoiceCommander>;
    VoiceCommander() = default;
};

} // namespace velmora
