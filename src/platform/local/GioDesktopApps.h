#pragma once

#include "core/host/DesktopApps.h"

#include <QByteArray>
#include <QList>

#include <chrono>
#include <memory>

// GIO's type, named without its headers (they clash with Qt's).
typedef struct _GDesktopAppInfo GDesktopAppInfo;
typedef struct _GAppLaunchContext GAppLaunchContext;

namespace velmora {

/// The freedesktop application entries of this machine, read and started
/// through GIO's desktop app info. Entries are searched in
/// "$XDG_DATA_HOME/applications" (default "~/.local/share/applications") and
/// in "applications" under each folder of "$XDG_DATA_DIRS" (default
/// "/usr/local/share:/usr/share"), earlier folders first; the environment is
/// read on every call, so a changed environment takes effect at the next
/// scan. Each entry is read from its keys as GIO reads them (the same
/// acceptance and visibility rules), never through GIO's app objects:
/// making one starts GIO's own walk of the applications folders, which
/// follows linked folders and never ends where a folder links to itself.
/// Our walk does not follow linked folders.
///
/// What was read of each entry file is remembered between scans, keyed by
/// the file's identity, size and times, so a rescan reads through GIO only
/// the entries that are new or changed. The programs an entry needs (its
/// TryExec and the program of its Exec line) are looked up again on every
/// scan, and an entry whose programs came or went is read again, so
/// installing or removing a program has the same effect as without the
/// memory; so has a change of the user's languages. A file changed just
/// before it was read is read again at the next scan.
class GioDesktopApps : public DesktopApps {
public:
    /// Readings of files changed less than `settle` before they were read
    /// are not trusted: a later change in the same tick of the file
    /// system's clock would leave the file's times as they were.
    explicit GioDesktopApps(std::chrono::milliseconds settle = std::chrono::seconds(2));
    ~GioDesktopApps() override;
    GioDesktopApps(const GioDesktopApps&) = delete;
    GioDesktopApps& operator=(const GioDesktopApps&) = delete;

    std::vector<Entry> entries() const override;
    std::optional<QString> category(const QString& path) const override;
    QStringList watchFolders() const override;
    QStringList entryRoots() const override { return applicationFolders(); }
    Launch launch(const QString& path) override;
    QStringList defaultHandlers(const QString& scheme) const override;
    bool hasCategory(const QString& path, const QString& category) const override;

    /// The entry file at `path` ready to be started by GIO (the caller
    /// releases it with g_object_unref); null when it is not an application
    /// that can run here. When GIO's own walk of its applications folders
    /// would not end (a linked folder cycle), the entry is made from its
    /// command line alone rather than by GIO's loader.
    static GDesktopAppInfo* openEntry(const QString& path);

    /// Starts `info` with `uris` (encoded) as desktop launchers do: with this
    /// process's environment, in the home folder unless the entry names its
    /// own (Path), and with standard input, output and error on /dev/null.
    /// `pid` gets the first process started (0 when GIO started the app over
    /// D-Bus); `error` GIO's reason when nothing started.
    static bool startDetached(GDesktopAppInfo* info, const QList<QByteArray>& uris,
                              GAppLaunchContext* context, qint64* pid, QString* error);

    /// The applications folders, highest priority first, without repeats.
    static QStringList applicationFolders();

    /// The grid category identifier for an entry's Categories: the most
    /// specific category that maps wins (an additional category such as
    /// Photography or Chat before a main one such as Graphics or Network,
    /// and the broad AudioVideo, Network, Utility, System and Settings
    /// last); among equally specific ones the first listed.
    static std::optional<QString> categoryIdentifier(const QStringList& categories);

private:
    /// Adds and removes each entry's link schemes as the mimeapps.list files
    /// of this desktop associate them.
    static void applyAssociations(std::vector<Entry>& entries);

    struct Memory;
    std::unique_ptr<Memory> memory_;
};

} // namespace velmora
