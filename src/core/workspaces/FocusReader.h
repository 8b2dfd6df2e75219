#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace velmora::FocusReader {

/// One Focus mode of the system's Focus database.
struct Mode {
    /// The key under which the system stores the mode's configuration.
    QString identifier;
    /// The name the user sees.
    QString name;
    bool operator==(const Mode&) const = default;
};

/// The Focus database folder under `home`: "<home>/Library/DoNotDisturb/DB".
QString defaultDirectory(const QString& home);
/// The Focus database folder of the current user (home from the platform's
/// system locations).
QString defaultDirectory();

/// Whether "ModeConfigurations.json" in `directory` can be read (it cannot
/// without Full Disk Access).
bool canRead(const QString& directory);

/// All modes with a name, sorted by name in plain code-point order; empty when
/// nothing can be read.
QList<Mode> modes(const QString& directory);

/// The Focus that is on, none when no Focus is on or nothing can be read. A
/// mode the configurations do not list comes back with its identifier as its
/// name.
std::optional<Mode> active(const QString& directory);

} // namespace velmora::FocusReader
