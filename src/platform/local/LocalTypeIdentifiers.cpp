/*
 * Answers each lookup with no type, whatever the identifier.
 */
#include "platform/local/LocalTypeIdentifiers.h"

namespace velmora {

std::optional<TypeIdentifiers::Type> LocalTypeIdentifiers::lookup(const QString& identifier) const {
    Q_UNUSED(identifier);
    return std::nullopt;
}

} // namespace velmora
