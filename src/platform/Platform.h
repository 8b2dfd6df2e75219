#pragma once

#include <QString>

#include <map>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <typeinfo>

namespace velmora {

/// The one registry of operating-system services. `main` installs the local
/// implementations (`installLocalPlatform()`), tests install fakes; nothing
/// else constructs a service. Each service is an abstract interface in
/// `src/platform/<Name>.h`.
class Platform {
public:
    /// The installed service of interface `T`; throws std::logic_error when
    /// none is installed (a wiring fault, never a user-visible condition).
    template <typename T> static T& get() {
        auto it = services().find(std::type_index(typeid(T)));
        if (it == services().end() || !it->second)
            throw std::logic_error(std::string("platform service not installed: ") +
                                   typeid(T).name());
        return *std::static_pointer_cast<T>(it->second);
    }

    /// The installed service of interface `T`, or nullptr.
    template <typename T> static std::shared_ptr<T> find() {
        auto it = services().find(std::type_index(typeid(T)));
        if (it == services().end())
            return nullptr;
        return std::static_pointer_cast<T>(it->second);
    }

    /// Installs (or with nullptr removes) the service of interface `T`;
    /// gives the previously installed one.
    template <typename T> static std::shared_ptr<T> install(std::shared_ptr<T> service) {
        auto previous = find<T>();
        if (service)
            services()[std::type_index(typeid(T))] = std::move(service);
        else
            services().erase(std::type_index(typeid(T)));
        return previous;
    }

private:
    static std::map<std::type_index, std::shared_ptr<void>>& services();
};

/// Installs a service for the lifetime of the scope, then puts back whatever
/// was installed before. Tests use it to install fakes.
template <typename T> class PlatformScope {
public:
    explicit PlatformScope(std::shared_ptr<T> service)
        : previous_(Platform::install<T>(std::move(service))) {}
    ~PlatformScope() { Platform::install<T>(previous_); }
    PlatformScope(const PlatformScope&) = delete;
    PlatformScope& operator=(const PlatformScope&) = delete;

private:
    std::shared_ptr<T> previous_;
};

} // namespace velmora
