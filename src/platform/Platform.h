#pragma once

#include "core/base/Shared.h"

#include <memory>

namespace velmora {

/// The one registry of operating-system services. `main` installs the local
/// implementations (`installLocalPlatform()`), tests install fakes; nothing
/// else constructs a service. Each service is an abstract interface in
/// `src/platform/<Name>.h`, held as `Shared<Interface>`; the few that core
/// reads the computer through are in `src/core/host/<Name>.h`, and core
/// reaches them as `Shared<Interface>` itself, since it includes nothing of
/// `src/platform/`.
class Platform {
public:
    /// The installed service of interface `T`; throws std::logic_error when
    /// none is installed (a wiring fault, never a user-visible condition).
    template <typename T> static T& get() { return Shared<T>::get(); }

    /// The installed service of interface `T`, or nullptr.
    template <typename T> static std::shared_ptr<T> find() { return Shared<T>::find(); }

    /// Installs (or with nullptr removes) the service of interface `T`;
    /// gives the previously installed one.
    template <typename T> static std::shared_ptr<T> install(std::shared_ptr<T> service) {
        return Shared<T>::install(std::move(service));
    }
};

/// Installs a service for the lifetime of the scope, then puts back whatever
/// was installed before. Tests use it to install fakes.
template <typename T> using PlatformScope = typename Shared<T>::Scope;

} // namespace velmora
