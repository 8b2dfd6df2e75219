#pragma once

#include "core/grid/InstalledApp.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

/// Finds the applications installed for the user.
namespace velmora::AppDiscovery {

/// The standard folders to scan for the user whose home folder is `home`:
/// the system's application folders (through the system root), the user's
/// own "Applications" and "Applications/Chrome Apps.localized", then
/// "Applications" on every mounted volume except "Macintosh HD". No folder is
/// checked for existence.
QStringList defaultRoots(const QString& home);

/// Every application in `roots` and in the first-level subfolders of each
/// root, one per bundle identifier (the first met wins: earlier roots before
/// later ones, listing order inside a root), sorted by name in the localized
/// standard order (stable). Folders that cannot be listed contribute nothing.
std::vector<InstalledApp> scan(const QStringList& roots);

/// The installed applications: the bundles of `roots` as `scan` finds them,
/// then this desktop's application entries (identifier = desktop file ID,
/// location = the entry file), the first copy of an identifier winning, all
/// sorted by name in the localized standard order (stable).
std::vector<InstalledApp> scanInstalled(const QStringList& roots);

/// The application at `bundlePath`: none when no bundle opens there, it has
/// no identifier, or its information dictionary sets "LSBackgroundOnly" to
/// the Boolean true.
std::optional<InstalledApp> app(const QString& bundlePath);

} // namespace velmora::AppDiscovery
