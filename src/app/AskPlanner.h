#pragma once

#include "core/base/Shared.h"

#include <QString>

namespace velmora {

/// Where the model hands a question of Ask to be planned; the plan arrives
/// in the Ask panel of the launcher. The shell installs the app's Ask
/// engine; a test installs a recording stand-in with `AskPlannerScope`.
/// Main thread only.
class AskPlanner {
public:
    virtual ~AskPlanner() = default;

    /// The installed planner; throws std::logic_error when none is (a wiring
    /// fault).
    static AskPlanner& installed() { return Shared<AskPlanner>::get(); }

    /// Plans `question` (not empty), replacing a plan still being made.
    virtual void submit(const QString& question) = 0;
};

/// Installs a planner for the lifetime of the scope.
using AskPlannerScope = Shared<AskPlanner>::Scope;

} // namespace velmora
