#pragma once

#include "core/grid/InstalledApp.h"
#include "core/host/BundleReader.h"
#include "core/host/DesktopApps.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

/// Finds the applications installed for the user.
namespace velmora::AppDiscovery {

/// One application as a scan read it: the app and its bundle, opened once.
/// Everything else the app needs of the bundle (category, keywords, link
/// schemes) is derived from this record rather than by opening it again.
struct ScannedApp {
    InstalledApp app;
    AppBundle bundle;
    /// For a desktop entry (no bundle): the category its Categories map to.
    std::optional<QString> entryCategory;
    /// For a desktop entry: the window class its windows carry and the
    /// program it runs (each empty when unknown).
    QString entryWmClass;
    QString entryExecutable;
    /// For a desktop entry: the link schemes this desktop lists it as a
    /// handler of, lower case.
    QStringList entrySchemes;
    /// For a desktop entry: its Categories as written, and its GenericName
    /// and Keywords in the user's language.
    QStringList entryCategories = {};
    QString entryGenericName = {};
    QStringList entryKeywords = {};

    /// "LSApplicationCategoryType" (a localized value preferred) when it is
    /// a string.
    std::optional<QString> category() const;
    /// The link schemes the bundle declares ("CFBundleURLTypes") or the
    /// desktop lists the entry as handling, lower case.
    QSet<QString> urlSchemes() const;

    bool operator==(const ScannedApp&) const = default;
};

/// What one scan found: one record per bundle identifier, sorted by name in
/// the localized standard order (stable).
struct Snapshot {
    std::vector<ScannedApp> apps;
    /// The folders the scan listed, in the order it listed them, each once:
    /// the roots that could be listed and the first-level subfolders it
    /// descended into. Watching these sees every change the scan would.
    QStringList folders;

    /// The apps in snapshot order.
    std::vector<InstalledApp> installed() const;
    /// Their bundle identifiers in snapshot order.
    QStringList bundleIDs() const;
    /// The record of `bundleID`; null when the scan did not find it.
    const ScannedApp* find(const QString& bundleID) const;
    /// The apps as running processes are matched against them, in snapshot
    /// order: a bundle by its identifier and the program its Info.plist
    /// names, an entry by its window class and its program (looked up in
    /// PATH here, so this belongs on the worker that scans).
    QList<KnownApp> knownApps() const;

    bool operator==(const Snapshot&) const = default;
};

/// The scan: every application source in turn (the bundles under `roots`,
/// read with `reader`, then with `entries` this desktop's application
/// entries), the first copy of each bundle identifier kept, then
/// sorted by name. Each bundle is opened at most once, even when a folder is
/// both a root and a first-level subfolder of another root. Safe to run on
/// a worker thread: it touches nothing but the file system and `reader`.
Snapshot snapshot(const QStringList& roots, const BundleReader& reader,
                  const DesktopApps* entries = nullptr);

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
/// The apps of `snapshot` with the platform's bundle reader.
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
/// The same with what the bundle declares, as a scan records it.
std::optional<ScannedApp> scannedApp(const QString& bundlePath);

} // namespace velmora::AppDiscovery
