#pragma once

#include <QString>

#include <optional>

namespace velmora {

/// The badge text a running app shows on its Dock icon (a count of unread
/// mails, say). May be asked from a background thread.
class DockBadges {
public:
    virtual ~DockBadges() = default;

    /// The badge of the running app with `bundleID`; none when it shows no
    /// badge or the badge cannot be read. Never an empty text.
    virtual std::optional<QString> badge(const QString& bundleID) const = 0;
};

} // namespace velmora
