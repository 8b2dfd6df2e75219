#pragma once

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
    VoiceCommander() = default;
};

} // namespace velmora
