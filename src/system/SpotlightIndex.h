#pragma once

#include "core/base/Shared.h"

namespace velmora {

/// The system search index of workspaces and folders. Minimal stand-in:
/// there is no system search index on this machine yet; updates are only
/// recorded.
class SpotlightIndex {
public:
    static SpotlightIndex& shared();

    /// Schedules a re-index (stand-in: recorded only).
    void update();

private:
    friend class Shared<SpotlightIndex>;
    SpotlightIndex() = default;
};

} // namespace velmora
