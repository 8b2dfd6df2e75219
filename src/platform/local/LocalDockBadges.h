#pragma once

#include "platform/DockBadges.h"

namespace velmora {

/// No app on this machine shows a Dock badge and no system program reports
/// one, so there is never a badge to read.
class LocalDockBadges : public DockBadges {
public:
    std::optional<QString> badge(const QString&) const override { return std::nullopt; }
};

} // namespace velmora
