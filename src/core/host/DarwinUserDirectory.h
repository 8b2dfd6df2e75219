#pragma once

#include <QString>

#include <optional>

namespace velmora {

/// The system's per-user folder (on a Mac, the folder under "/var/folders"
/// that the C library names for the user), where the system kept the
/// Launchpad database.
class DarwinUserDirectory {
public:
    virtual ~DarwinUserDirectory() = default;

    /// The folder's path; nothing when the system has none for the user.
    virtual std::optional<QString> path() const = 0;
};

} // namespace velmora
