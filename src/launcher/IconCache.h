#pragma once

#include "core/base/Shared.h"

namespace velmora {

/// The cache of app and folder pictures. Minimal stand-in until the grid
/// views exist: nothing is cached, `clear()` is only recorded.
class IconCache {
public:
    static IconCache& shared();
    /// Forgets every cached picture so tiles load them again.
    void clear();

private:
    friend class Shared<IconCache>;
    IconCache() = default;
};

} // namespace velmora
