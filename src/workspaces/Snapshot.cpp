/*
 * Asks the platform services what is open and returns it as plain lists, empty where no
 * OpenLocations service exists. Tabs are collected browser by browser, then filtered and stripped
 * of duplicates in one go, so an address open in two browsers is kept once.
 */
#include "workspaces/Snapshot.h"

#include "platform/Platform.h"
#include "platform/RunningApps.h"

#include <QSet>

#include <algorithm>

namespace velmora::Snapshot {

QList<BrowserEntry> browsers() {
    // Firefox under the desktop file IDs (without ".desktop") of its Debian,
    // Mozilla and Flatpak packages.
    return {{OpenLocations::Browser::firefox,
             {QStringLiteral("firefox-esr"), QStringLiteral("firefox"),
              QStringLiteral("org.mozilla.firefox")}}};
}

QStringList finderFolders() {
    const auto locations = Platform::find<OpenLocations>();
    if (!locations)
        return {};
    return locations->fileManagerFolders();
}

QStringList browserTabs() {
    const auto locations = Platform::find<OpenLocations>();
    if (!locations)
        return {};
    QSet<QString> running;
    for (const RunningApps::App& app : Platform::get<RunningApps>().running())
        running.insert(app.bundleID);
    QStringList all;
    for (const BrowserEntry& entry : browsers()) {
        // One matching ID is enough, so a browser is asked once even when two of its packages run.
        const bool runs = std::any_of(entry.bundleIDs.begin(), entry.bundleIDs.end(),
                                      [&](const QString& id) { return running.contains(id); });
        if (runs)
            all.append(locations->browserTabs(entry.browser));
    }
    // The set answers the lookup while the list keeps the order: a, b, a becomes a, b.
    QStringList kept;
    QSet<QString> seen;
    for (const QString& address : all)
        if (address.startsWith(QLatin1String("http")) && !seen.contains(address)) {
            seen.insert(address);
            kept.append(address);
        }
    return kept;
}

} // namespace velmora::Snapshot
