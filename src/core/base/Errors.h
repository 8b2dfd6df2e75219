#pragma once

#include <QString>

#include <type_traits>
#include <utility>

namespace velmora {

/// Stores `value` in the optional error out-parameter `error` (the
/// `QString* error = nullptr` of readers and reporting writers, or a small
/// error type such as `ImportError*`); nothing when the caller passed none.
template <typename Error> void setError(Error* error, std::type_identity_t<Error> value) {
    if (error)
        *error = std::move(value);
}

} // namespace velmora
