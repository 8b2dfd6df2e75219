#pragma once

#include <QString>

namespace velmora {

/// Where the system's and the user's folders are.
///
/// Absolute macOS locations ("/Applications", "/System/Applications",
/// "/Volumes", "/Library/...") resolve through one system root, "/" by
/// default, so that a fixture tree of bundles can stand in for the system.
class SystemLocations {
public:
    virtual ~SystemLocations() = default;

    /// The folder that absolute system paths are resolved under.
    virtual QString systemRoot() const = 0;
    /// The user's home folder.
    virtual QString home() const = 0;
    /// The user's Application Support folder (the app's support folder is a
    /// subfolder of it).
    virtual QString applicationSupport() const = 0;

    /// `macPath` (absolute, such as "/Applications") under the system root.
    QString resolve(const QString& macPath) const;
    /// `relative` (such as "Library/DoNotDisturb/DB") under the home folder.
    QString inHome(const QString& relative) const;
    /// True when `path` lies inside the system's own "/System" folder under
    /// the system root (also when reached through its resolved form, as app
    /// locations have their symbolic links resolved).
    bool inSystemFolder(const QString& path) const;
};

} // namespace velmora
