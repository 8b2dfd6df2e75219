#pragma once

#include "core/host/SystemLocations.h"

namespace velmora {

/// System root from VELMORA_SYSTEM_ROOT ("/" when unset), home from HOME,
/// Application Support from QStandardPaths (the generic data folder here).
class LocalSystemLocations : public SystemLocations {
public:
    QString systemRoot() const override;
    QString home() const override;
    QString applicationSupport() const override;
};

} // namespace velmora
