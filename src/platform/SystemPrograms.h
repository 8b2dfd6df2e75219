#pragma once

#include <QString>

namespace velmora {

/// Programs of the system that the app's own scripts call.
class SystemPrograms {
public:
    virtual ~SystemPrograms() = default;
    /// The command that hands a link to the app registered for it ("open"
    /// on a Mac, "xdg-open" on a Linux desktop).
    virtual QString opener() const = 0;
};

} // namespace velmora
