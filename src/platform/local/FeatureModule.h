#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

/// The implementation of an optional feature built as a module of its own
/// ("velmora-<name>.so"), so that the libraries only that feature needs (game
/// controllers, speech, the microphone, event sounds) are loaded when the
/// feature is first used rather than at every start. Each module exposes one
/// C function, `kFactory`, that makes the feature's platform service.
class FeatureModule {
public:
    /// The factory every module exposes.
    static constexpr const char* kFactory = "velmora_make_service";

    /// Loads module `name` (say "velmora-sounds") once and gives its factory;
    /// nullptr with the reason in `error` when it cannot be loaded or lacks
    /// the factory (the reason is given again at every later call). Looks
    /// beside the executable first, then in the install folder. Modules stay
    /// loaded. Any thread.
    static void* factory(const QString& name, QString* error);

    /// The folders a module is looked for in, in order.
    static QStringList folders();
};

} // namespace velmora
