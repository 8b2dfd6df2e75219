#pragma once

#include "core/grid/InstalledApp.h"

#include <QSet>
#include <QString>

#include <vector>

namespace velmora {

/// Which apps may be uninstalled, what an app leaves behind in the user's
/// Library folder, and how much disk space that takes. No state; safe on any
/// thread.
namespace Leftovers {

/// One leftover location of an app.
struct Item {
    QString url;  ///< absolute path of the leftover file or folder
    QString kind; ///< short English label ("App data", "Cache", ...)
    qint64 bytes = 0;

    QString id() const { return url; }
    bool operator==(const Item&) const = default;
};

/// Whether the system offers to uninstall `app`: not for apps in the
/// system's own "/System/" folder (under the system root), not for
/// "com.apple." bundle IDs and not for this app itself.
bool canUninstall(const InstalledApp& app);

/// App names too generic to look for by name (lower case).
const QSet<QString>& genericNames();

/// The leftovers of the app `bundleID` named `appName` in "<home>/Library", in
/// the order they were found, each measured with `size`. Never fails.
///
/// Both texts come from the app's own Info.plist: a bundle ID holding "/"
/// finds nothing, a name holding "/" or being "." or ".." is not looked for,
/// and every location found stays directly inside the Library subfolder it
/// was looked for in.
std::vector<Item> find(const QString& bundleID, const QString& appName, const QString& home);

/// Allocated size on disk of the file or folder at `path` (a symbolic link at
/// `path` itself is followed; links inside a folder are not): for a file its
/// allocated blocks, for a folder the sum over every file below it. Folders'
/// own entries count nothing. 0 when nothing is there or nothing can be read.
qint64 size(const QString& path);

} // namespace Leftovers
} // namespace velmora
