#pragma once

#include "platform/OpenLocations.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velmora {

/// Capture of what is open besides the apps, for a workspace made from the
/// desk: the folders of the file manager's windows and the browsers' tabs.
/// Only programs that run are asked. Main thread only.
namespace Snapshot {

/// A browser asked for its tabs, and the app identifiers it runs under.
struct BrowserEntry {
    OpenLocations::Browser browser;
    QStringList bundleIDs;
};
/// The browsers asked, in order.
QList<BrowserEntry> browsers();

/// The folders the file manager shows, in its window order; empty when no
/// file manager publishes them.
QStringList finderFolders();
/// The web pages open in the running browsers: addresses beginning with
/// "http" only, each once, the first occurrence deciding its place.
QStringList browserTabs();

} // namespace Snapshot
} // namespace velmora
