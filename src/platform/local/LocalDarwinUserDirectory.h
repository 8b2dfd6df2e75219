#pragma once

#include "core/host/DarwinUserDirectory.h"

namespace velmora {

/// On this machine the per-user folder is looked for where a Mac keeps it,
/// under the system root: "<root>/private/var/folders/<xx>/<yyyy>/0", the one
/// owned by the current user (first in name order). With the default root
/// "/" no such folder exists here, and the answer is nothing.
class LocalDarwinUserDirectory : public DarwinUserDirectory {
public:
    std::optional<QString> path() const override;
};

} // namespace velmora
