#pragma once

#include "core/base/Shared.h"

namespace velmora {

class AppModel;

/// Connects the services to a model as it is made: the model tells what
/// happened through its signals (a board saved with a reason, workspaces
/// replaced, an app launched, a minute passed, ...) and each service acts
/// on them where it lives. The shell installs the app's wiring
/// (`shell/ServiceWiring.h`) before any model is made; a model made while
/// none is installed tells nobody. Main thread only.
class ModelWiring {
public:
    virtual ~ModelWiring() = default;
    /// Connects what follows the model's signals; called once by the model's
    /// constructor, the connections end with the model.
    virtual void wire(AppModel& model) = 0;
};

/// Installs a wiring for the lifetime of the scope.
using ModelWiringScope = Shared<ModelWiring>::Scope;

} // namespace velmora
