#pragma once

#include "core/grid/InstalledApp.h"

#include <QDateTime>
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

} // namespace velmora::LastUsed
