#pragma once

#include "core/base/Shared.h"

namespace velmora {

/// Game-controller navigation of the launcher. Minimal stand-in until
/// controller input exists: updating is only recorded.
class ControllerInput {
public:
    static ControllerInput& shared();

    /// Re-reads the controller setting (stand-in: recorded only).
    void update();

private:
    friend class Shared<ControllerInput>;
    ControllerInput() = default;
};

} // namespace velmora
