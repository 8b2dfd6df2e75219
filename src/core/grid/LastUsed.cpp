#include "core/grid/LastUsed.h"

#include "platform/LastUsedDates.h"
#include "platform/Platform.h"
#include "platform/SystemLocations.h"

#include <QFileInfo>

#include <algorithm>

namespace velmora::LastUsed {

std::optional<QDateTime> date(const QString& bundlePath) {
    return Platform::get<LastUsedDates>().lastUsed(bundlePath);
}

std::vector<std::pair<InstalledApp, std::optional<QDateTime>>>
unused(const std::vector<InstalledApp>& apps, int days, const QDateTime& now,
       const Lookup& lastUsed) {
    const QDateTime cutoff = now.addSecs(-static_cast<qint64>(days) * 86400);

    // The system folder under the system root, also in its resolved form:
    // app locations have their symbolic links resolved.
    const QString system = Platform::get<SystemLocations>().resolve(QStringLiteral("/System"));
    QStringList systemPrefixes = {system + QLatin1Char('/')};
    if (const QString canonical = QFileInfo(system).canonicalFilePath();
        !canonical.isEmpty() && canonical != system)
        systemPrefixes.append(canonical + QLatin1Char('/'));
    const auto inSystem = [&](const QString& path) {
        return std::any_of(systemPrefixes.begin(), systemPrefixes.end(),
                           [&](const QString& prefix) { return path.startsWith(prefix); });
    };

    std::vector<std::pair<InstalledApp, std::optional<QDateTime>>> result;
    for (const InstalledApp& app : apps) {
        if (inSystem(app.url))
            continue;
        auto when = lastUsed(app.url);
        if (!when || *when < cutoff)
            result.emplace_back(app, std::move(when));
    }
    std::stable_sort(result.begin(), result.end(), [](const auto& a, const auto& b) {
        if (!a.second || !b.second)
            return !a.second && b.second.has_value();
        return *a.second < *b.second;
    });
    return result;
}

} // namespace velmora::LastUsed
