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
        /// The service's identifier of the newer version
        /// ("name;version;arch;data"): what `update` installs.
        QString updateID = {};
        bool operator==(const Update&) const = default;
    };
    /// The updates, in the service's order; none when the service does not
    /// run here, refused or did not answer in time.
    using Done = std::function<void(const std::optional<std::vector<Update>>& updates)>;

    virtual ~PackageUpdates() = default;

    /// Asks and returns at once; `done` runs exactly once, later, on the main
    /// thread. Nothing is installed or downloaded.
    virtual void check(Done done) = 0;

    /// How an update ended: none when the newer version is installed, else
    /// why not, in the service's words where it gave some.
    using Updated = std::function<void(const std::optional<QString>& error)>;
    /// Installs the newer version `updateID` (an `Update::updateID`), from a
    /// trusted source only; the service asks for the user's authorization
    /// itself. Returns at once; `done` runs exactly once, later, on the main
    /// thread.
    virtual void update(const QString& updateID, Updated done) = 0;
};

} // namespace velmora
