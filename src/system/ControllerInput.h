#pragma once

namespace velmora {

/// Game-controller navigation of the launcher. Minimal stand-in until
/// controller input exists: updating is only recorded.
class ControllerInput {
public:
    static ControllerInput& shared();

    /// Re-reads the controller setting (stand-in: recorded only).
    void update();

private:
    ControllerInput() = default;
};

} // namespace velmora
