#pragma once

#include <QString>

namespace velmora {

/// The name the user knows this computer by, as other computers should
/// show it ("Dana's laptop"); never empty.
class ComputerName {
public:
    virtual ~ComputerName() = default;
    /// May wait on another process: call it off the main thread. Safe to
    /// call from any thread.
    virtual QString name() const = 0;
};

} // namespace velmora
