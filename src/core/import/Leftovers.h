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
/// "com.apple." bundle IDs and not for this app itself. An application entry
/// (".desktop") only when it lies in the user's own "applications" folder of
/// the data folder: packaged apps are removed with their package manager.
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

/// This desktop's per-user folders that apps keep their files in.
struct UserFolders {
    QString config; ///< "~/.config"
    QString cache;  ///< "~/.cache"
    QString data;   ///< "~/.local/share"
};

/// The leftovers of an application entry: those `find` gives for its file ID
/// and name, then "<name>" in the config ("Settings"), cache ("Cache") and
/// data ("App data") folders for the file ID and for the file name of its
/// program when that lies under `home` (empty for none). Names shorter than 3 characters or generic
/// are not looked for. Never fails.
std::vector<Item> findForEntry(const QString& fileID, const QString& appName,
                               const QString& program, const QString& home,
                               const UserFolders& folders);

/// `items` with each location kept once (the first wins).
std::vector<Item> withoutRepeats(std::vector<Item> items);

/// `items` without those another installed app owns: an item whose name is
/// the ID of another app in `installedIDs`, or begins with the ID of another
/// app longer than `ownID` followed by "." (uninstalling "com.example.tool"
/// leaves "com.example.tool.pro.agent.plist" to "com.example.tool.pro").
std::vector<Item> withoutOthers(std::vector<Item> items, const QString& ownID,
                                const QSet<QString>& installedIDs);

/// True when `program`, an application entry's program in `home`, is the
/// entry's own rather than a shared one (an interpreter found through PATH,
/// say): its file name, or the name of a folder it lies in below `home`, is
/// named after the entry's file ID, the last part of that ID, or its name.
/// A name is named after another when its first words (`AppKeywords::tokens`),
/// joined, are the other's words joined, letter case and separators aside
/// ("pixel-studio", "PixelStudio" and "Pixel Studio-2.1.AppImage" for "Pixel
/// Studio").
/// Names shorter than 3 characters or generic are never matched.
bool programBelongs(const QString& program, const QString& fileID, const QString& appName,
                    const QString& home);

/// Allocated size on disk of the file or folder at `path` (a symbolic link at
/// `path` itself is followed; links inside a folder are not): for a file its
/// allocated blocks, for a folder the sum over every file below it. Folders'
/// own entries count nothing. 0 when nothing is there or nothing can be read.
qint64 size(const QString& path);

} // namespace Leftovers
} // namespace velmora
