#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace velmora {

/// The applications of this desktop that are not bundles: the freedesktop
/// application entries ("<name>.desktop") of the user's and the system's data
/// folders. Lists the entries the user should see, reads an entry's category
/// and starts an entry.
class DesktopApps {
public:
    /// One application entry.
    struct Entry {
        /// The desktop file ID without ".desktop": the path below its
        /// applications folder with "/" turned into "-" ("kde/foo.desktop"
        /// is "kde-foo").
        QString identifier;
        /// The entry's Name in the user's language.
        QString name;
        /// The entry file's path.
        QString path;
        /// The grid category identifier ("public.app-category.<kind>") its
        /// Categories map to; none when no category maps.
        std::optional<QString> category;
        /// The window class its windows carry (StartupWMClass); empty when
        /// it names none.
        QString wmClass;
        /// The program it runs as its Exec line names it: a full path, or a
        /// name to look up in PATH.
        QString executable;
        /// The link schemes this desktop lists it as a handler of (its
        /// "x-scheme-handler/<scheme>" types and associations), lower case.
        QStringList schemes;
        /// Its Categories as written, main and additional ("Utility",
        /// "TextEditor"), in order.
        QStringList categories = {};
        /// Its GenericName ("Text Editor") and Keywords in the user's
        /// language; empty when it has none.
        QString genericName = {};
        QStringList keywords = {};
        /// Its Icon as written (trimmed): an icon name of the theme or an
        /// absolute picture path; empty when it names none.
        QString icon = {};

        bool operator==(const Entry&) const = default;
    };

    /// Why an entry did not start.
    enum class Failure {
        /// The entry file is gone or cannot be read.
        notFound,
        /// The entry reads but cannot run here: its program (Exec or
        /// TryExec) is missing, or it is not an application.
        cannotRun,
        /// Starting its program failed.
        notStarted,
    };

    /// The outcome of starting an entry.
    struct Launch {
        /// The entry's identifier.
        QString identifier;
        /// The entry's name, or its file name when it cannot be read.
        QString name;
        /// The started process; 0 when unknown (an app started over D-Bus).
        qint64 pid = 0;
        /// Why it did not start; none on success.
        std::optional<Failure> failure;
    };

    virtual ~DesktopApps() = default;

    /// True when `path` names an application entry rather than a bundle.
    static bool isEntry(const QString& path) { return path.endsWith(QLatin1String(".desktop")); }

    /// The entries to show, one per identifier (the first folder holding an
    /// identifier decides, even when that copy is hidden), in no particular
    /// order. Reads the folders afresh on every call; safe on any thread.
    virtual std::vector<Entry> entries() const = 0;

    /// The grid category identifier of the entry at `path`; none when it
    /// cannot be read or no category maps. Safe on any thread.
    virtual std::optional<QString> category(const QString& path) const = 0;

    /// The existing folders whose changes add, change or remove entries:
    /// each applications folder and every folder below it.
    virtual QStringList watchFolders() const = 0;

    /// The applications folders, whether they exist or not: one that does
    /// not is watched for from the nearest folder above it that does.
    virtual QStringList entryRoots() const = 0;

    /// Starts the entry at `path` with this process's environment. Main
    /// thread only.
    virtual Launch launch(const QString& path) = 0;

    /// The identifiers of the entries this desktop names as the default
    /// handlers of links with `scheme` (the "Default Applications" of its
    /// mimeapps.list files for "x-scheme-handler/<scheme>"), the most
    /// preferred first, without repeats. Whether each is installed is not
    /// checked: the first one installed is the default. Safe on any thread.
    virtual QStringList defaultHandlers(const QString& scheme) const = 0;

    /// Whether the entry at `path` lists `category` (a freedesktop
    /// category such as "WebBrowser", compared exactly) in its Categories;
    /// false when it cannot be read. Safe on any thread.
    virtual bool hasCategory(const QString& path, const QString& category) const = 0;
};

} // namespace velmora
