#pragma once

#include "core/workspaces/Workspace.h"

#include <QtGlobal>

#include <optional>

namespace velmora::test {

/// While it lives, the workspaces file and setup files taken in (import,
/// sync) are limited to `bytes` instead of `Workspace::kMaxFileBytes`, so a
/// test shows the limit with kilobytes rather than megabytes.
class LoweredSetupLimit {
public:
    explicit LoweredSetupLimit(qint64 bytes) { Workspace::setMaxFileBytes(bytes); }
    ~LoweredSetupLimit() { Workspace::setMaxFileBytes(std::nullopt); }
    LoweredSetupLimit(const LoweredSetupLimit&) = delete;
    LoweredSetupLimit& operator=(const LoweredSetupLimit&) = delete;
};

} // namespace velmora::test
