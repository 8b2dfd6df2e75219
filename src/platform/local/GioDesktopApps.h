#pragma once

#include "platform/DesktopApps.h"

namespace velmora {

/// The freedesktop application entries of this machine, read and started
/// through GIO's desktop app info. Entries are searched in
/// "$XDG_DATA_HOME/applications" (default "~/.local/share/applications") and
/// in "applications" under each folder of "$XDG_DATA_DIRS" (default
/// "/usr/local/share:/usr/share"), earlier folders first; the environment is
/// read on every call, so a changed environment takes effect at the next
/// scan. Each entry is read from its file, never through GIO's process-wide
/// list of apps, which keeps reading safe on worker threads.
class GioDesktopApps : public DesktopApps {
public:
    std::vector<Entry> entries() const override;
    std::optional<QString> category(const QString& path) const override;
    QStringList watchFolders() const override;
    Launch launch(const QString& path) override;

    /// The applications folders, highest priority first, without repeats.
    static QStringList applicationFolders();

    /// The grid category identifier for an entry's Categories: the most
    /// specific category that maps wins (an additional category such as
    /// Photography or Chat before a main one such as Graphics or Network,
    /// and the broad AudioVideo, Network, Utility, System and Settings
    /// last); among equally specific ones the first listed.
    static std::optional<QString> categoryIdentifier(const QStringList& categories);
};

} // namespace velmora
