#pragma once

#include "core/grid/InstalledApp.h"
#include "core/grid/UsageStore.h"
#include "core/history/LaunchLog.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

/// When apps were last opened, as the system records it.
namespace velmora::LastUsed {

/// The system's last-used date of the bundle at `bundlePath`; none when it
/// has none.
std::optional<QDateTime> date(const QString& bundlePath);

using Lookup = std::function<std::optional<QDateTime>(const QString& bundlePath)>;

/// The apps not used for `days` days before `now`: apps under "/System/"
/// are left out; an app without a date counts as used in the distant past.
/// Oldest first, apps without a date before all others; the order is stable.
std::vector<std::pair<InstalledApp, std::optional<QDateTime>>>
unused(const std::vector<InstalledApp>& apps, int days, const QDateTime& now,
       const Lookup& lastUsed = date);

/// The latest opening of each app that the launcher itself saw, by bundle
/// ID: the later of its usage record's date and its newest launch-log event
/// (the log drops old events, the usage record keeps one date per app).
QHash<QString, QDateTime> seenOpenings(const UsageStore& usage, const LaunchLog& log);

} // namespace velmora::LastUsed
