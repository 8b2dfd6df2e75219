#pragma once

#include <QHash>
#include <QString>

#include <functional>

namespace velmora {

/// One application found by the scan. Never stored; every scan rebuilds it.
struct InstalledApp {
    /// The bundle's identifier, the key under which the rest of the app
    /// refers to it.
    QString bundleID;
    /// The name shown to the user: the bundle's display name without ".app".
    QString name;
    /// The bundle's location with symbolic links resolved.
    QString url;
    /// For a desktop entry, its Icon value as the scan read it (an icon
    /// name or an absolute picture path), so that the icon is found without
    /// reading the entry again; empty for a bundle and for an entry that
    /// names none or was not read by a scan.
    QString icon = {};

    bool operator==(const InstalledApp&) const = default;
};

/// An installed app that running processes are matched against.
struct KnownApp {
    /// Its identifier (a bundle ID or a desktop file ID).
    QString bundleID;
    /// Where it is installed.
    QString bundlePath;
    /// The window class its windows carry; empty when it names none.
    QString wmClass;
    /// The program it runs; empty when unknown.
    QString executable;

    bool operator==(const KnownApp&) const = default;
};

inline size_t qHash(const InstalledApp& app, size_t seed = 0) {
    return qHashMulti(seed, app.bundleID, app.name, app.url);
}

} // namespace velmora

template <> struct std::hash<velmora::InstalledApp> {
    size_t operator()(const velmora::InstalledApp& app) const noexcept { return qHash(app); }
};
