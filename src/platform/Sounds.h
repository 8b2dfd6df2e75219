#pragma once

#include <QString>

namespace velmora {

/// The desktop's event sounds.
class Sounds {
public:
    virtual ~Sounds() = default;
    /// Starts the system sound `name` ("Glass", ...) and returns at once.
    /// False when it is not played: no sound system, no such sound, or
    /// sounds are off here.
    virtual bool play(const QString& name) = 0;
};

} // namespace velmora
