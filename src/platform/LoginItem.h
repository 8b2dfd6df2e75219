#pragma once

#include <QString>

#include <optional>

namespace velmora {

/// Whether the app is opened when the user logs in. The state lives with
/// the desktop, not in the app's settings.
class LoginItem {
public:
    virtual ~LoginItem() = default;
    /// True when the app is opened at login.
    virtual bool enabled() const = 0;
    /// Switches opening at login on or off. None on success, else a
    /// sentence saying why nothing changed.
    virtual std::optional<QString> setEnabled(bool enabled) = 0;
};

} // namespace velmora
