#pragma once

#include "core/base/Shared.h"
#include "core/history/DeskSnapshot.h"

namespace velmora {

/// The desk history recorder. Minimal stand-in until the desk time machine
/// exists: starting is only recorded; no snapshot is taken.
class DeskRecorder {
public:
    static DeskRecorder& shared();

    /// Prunes the history and starts the periodic snapshots (stand-in: recorded only).
    void start();
    /// Records the desk now for `reason` (stand-in: recorded only).
    void snapshot(DeskSnapshot::Reason reason);

private:
    friend class Shared<DeskRecorder>;
    DeskRecorder() = default;
};

} // namespace velmora
