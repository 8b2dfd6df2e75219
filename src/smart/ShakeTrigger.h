#pragma once

#include "core/base/Shared.h"

namespace velmora {

/// Opening the launcher by shaking the pointer. Minimal stand-in until the
/// shake trigger exists: updating is only recorded; no pointer is watched.
class ShakeTrigger {
public:
    static ShakeTrigger& shared();

    /// Re-reads the shake settings (stand-in: recorded only).
    void update();

private:
    friend class Shared<ShakeTrigger>;
    ShakeTrigger() = default;
};

} // namespace velmora
