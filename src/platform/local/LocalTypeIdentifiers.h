#pragma once

#include "core/host/TypeIdentifiers.h"

namespace velmora {

/// This machine has no uniform type identifier database, so every identifier
/// is unknown; callers skip unknown identifiers.
class LocalTypeIdentifiers : public TypeIdentifiers {
public:
    std::optional<Type> lookup(const QString& identifier) const override;
};

} // namespace velmora
