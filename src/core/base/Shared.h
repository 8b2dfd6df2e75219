#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>

namespace velmora {

/// The one instance of `T` that the process shares: a service, the app
/// model, the clock, a platform interface. The instance lives in a
/// function-local slot, so nothing is made at static initialisation, and a
/// test replaces it for the length of a `Scope` instead of resetting state by
/// hand.
///
/// A type with a natural first instance makes it on first use
/// (`getOrInstall`, `getOrMake`); a type without one (the app model, the
/// platform interfaces) uses `get()`, for which a missing instance is a
/// wiring fault, never a reason to build a second one silently.
///
/// A type with a private constructor names `Shared<T>` a friend so that
/// `fresh()` can make it.
template <typename T> class Shared {
public:
    /// The installed instance; throws std::logic_error when none is installed.
    static T& get() {
        const std::shared_ptr<T>& instance = slot();
        if (!instance)
            throw std::logic_error(std::string("no shared instance installed: ") +
                                   typeid(T).name());
        return *instance;
    }

    /// The installed instance; when none is, installs what `make()` gives.
    template <typename Make> static T& getOrInstall(Make make) {
        std::shared_ptr<T>& instance = slot();
        if (!instance)
            instance = make();
        return *instance;
    }

    /// The installed instance, made with `fresh()` on first use.
    static T& getOrMake() { return getOrInstall(&Shared::fresh); }

    /// The installed instance, or nullptr.
    static std::shared_ptr<T> find() { return slot(); }

    /// Installs `instance` (nullptr removes it); gives the one installed before.
    static std::shared_ptr<T> install(std::shared_ptr<T> instance) {
        return std::exchange(slot(), std::move(instance));
    }

    /// A new, default-constructed instance.
    static std::shared_ptr<T> fresh() { return std::shared_ptr<T>(new T); }

    /// Installs an instance for the lifetime of the scope, then puts back
    /// whatever was installed before (also nothing).
    class Scope {
    public:
        /// A fresh instance of its own.
        Scope() : Scope(fresh()) {}
        explicit Scope(std::shared_ptr<T> instance) : previous_(install(std::move(instance))) {}
        /// An instance owned elsewhere, which must outlive the scope.
        explicit Scope(T& instance) : Scope(std::shared_ptr<T>(std::shared_ptr<T>(), &instance)) {}
        ~Scope() { install(std::move(previous_)); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::shared_ptr<T> previous_;
    };

private:
    static std::shared_ptr<T>& slot() {
        static std::shared_ptr<T> instance;
        return instance;
    }
};

} // namespace velmora
