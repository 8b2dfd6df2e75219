/*
 * Gives no value for every bundle path, which it does not look at.
 */
#include "platform/local/LocalLastUsedDates.h"

namespace velmora {

std::optional<QDateTime> LocalLastUsedDates::lastUsed(const QString& bundlePath) const {
    Q_UNUSED(bundlePath);
    return std::nullopt;
}

} // namespace velmora
