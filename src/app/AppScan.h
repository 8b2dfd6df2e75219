#pragma once

#include "core/grid/AppDiscovery.h"
#include "core/grid/AutoFolders.h"
#include "core/host/BundleReader.h"
#include "platform/RunningApps.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace velmora::AppScan {

/// Everything the model takes from one scan of the application folders.
struct Result {
    AppDiscovery::Snapshot snapshot;
    /// Purpose keywords of each app, by bundle ID.
    QHash<QString, QStringList> keywords;
    /// The apps that are settings dialogs of other apps (`settingsDialogs`).
    QSet<QString> settingsDialogs;
    /// The installed apps by bundle ID: the first record of each.
    QHash<QString, InstalledApp> apps;
    /// The apps as running processes are matched against them.
    QList<RunningApps::KnownApp> knownApps;
};

/// The purpose keywords of every app in `snapshot`, from the records the
/// scan read: name, category and document types, plus the words of web
/// browsers and mail apps for the apps that open "https" or "mailto" links
/// (bundles that declare the scheme, entries the desktop lists as its
/// handlers), plus what a desktop entry declares (its generic name, its
/// keywords and the purpose words of its categories). Each word is
/// distinct and sorted within its app, and its characters are shared by
/// every app that has it.
QHash<QString, QStringList> keywords(const AppDiscovery::Snapshot& snapshot);

/// The desktop entries of `snapshot` that are settings dialogs of other
/// apps (AppKeywords::isSettingsDialog), by bundle ID: purpose search and
/// Ask rank them after the apps.
QSet<QString> settingsDialogs(const AppDiscovery::Snapshot& snapshot);

/// The declared category of each app of `snapshot`, for building category
/// folders without opening any bundle again.
AutoFolders::CategoryFunction categories(const AppDiscovery::Snapshot& snapshot);

/// Scans `roots` with `reader` (and `entries`, when given) and derives the keywords and the
/// apps by bundle ID. Runs on a
/// worker thread: it reads files and nothing of the model.
Result run(const QStringList& roots, const BundleReader& reader, const DesktopApps* entries);

} // namespace velmora::AppScan
