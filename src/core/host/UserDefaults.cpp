/*
 * Narrows a stored value to bytes by its exact type; strings are not converted.
 */
#include "core/host/UserDefaults.h"

namespace velmora {

std::optional<QByteArray> UserDefaults::data(const QString& key) const {
    const QVariant stored = value(key);
    if (stored.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return stored.toByteArray();
}

} // namespace velmora
