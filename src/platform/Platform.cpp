/*
 * Keeps one map from interface type to service, built on first use.
 */
#include "platform/Platform.h"

namespace velmora {

std::map<std::type_index, std::shared_ptr<void>>& Platform::services() {
    static std::map<std::type_index, std::shared_ptr<void>> map;
    return map;
}

} // namespace velmora
