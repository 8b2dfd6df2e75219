#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace velmora {

/// The desktop's package service, asked which installed packages have a
/// newer version waiting.
class PackageUpdates {
public:
    /// One installed package with an update.
    struct Update {
        /// The package's name.
        QString package;
        /// The installed version.
        QString installed;
        /// The newer version on offer.
        QString available;
        /// The files the installed package put on the disk.
        QStringList files;
        bool operator==(const Update&) const = default;
    };
    /// The updates, in the service's order; none when the service does not
    /// run here, refused or did not answer in time.
    using Done = std::function<void(const std::optional<std::vector<Update>>& updates)>;

    virtual ~PackageUpdates() = default;

    /// Asks and returns at once; `done` runs exactly once, later, on the main
    /// thread. Nothing is installed or downloaded.
    virtual void check(Done done) = 0;
};

} // namespace velmora
