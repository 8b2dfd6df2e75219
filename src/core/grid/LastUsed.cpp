/*
 * Finds apps that have gone unused, from a last-used lookup the caller may replace, and separately
 * gathers the latest openings recorded by the launcher's own usage store and launch log. The two
 * results are not merged here.
 */
#include "core/grid/LastUsed.h"

#include "core/base/Shared.h"
#include "core/host/LastUsedDates.h"
#include "core/host/SystemLocations.h"

#include <algorithm>

namespace velmora::LastUsed {

std::optional<QDateTime> date(const QString& bundlePath) {
    return Shared<LastUsedDates>::get().lastUsed(bundlePath);
}

std::vector<std::pair<InstalledApp, std::optional<QDateTime>>>
unused(const std::vector<InstalledApp>& apps, int days, const QDateTime& now,
       const Lookup& lastUsed) {
    // Days are fixed spans of 86400 s. Widening before multiplying keeps large day counts from
    // overflowing an int.
    const QDateTime cutoff = now.addSecs(-static_cast<qint64>(days) * 86400);

    const SystemLocations& locations = Shared<SystemLocations>::get();
    std::vector<std::pair<InstalledApp, std::optional<QDateTime>>> result;
    for (const InstalledApp& app : apps) {
        if (locations.inSystemFolder(app.url))
            continue;
        auto when = lastUsed(app.url);
        // An app last used exactly at the cutoff is not listed.
        if (!when || *when < cutoff)
            result.emplace_back(app, std::move(when));
    }
    std::stable_sort(result.begin(), result.end(), [](const auto& a, const auto& b) {
        // Two apps without a date compare as equal, which a valid sort order requires and which
        // keeps their input order.
        if (!a.second || !b.second)
            return !a.second && b.second.has_value();
        return *a.second < *b.second;
    });
    return result;
}

QHash<QString, QDateTime> seenOpenings(const UsageStore& usage, const LaunchLog& log) {
    QHash<QString, QDateTime> seen;
    const auto note = [&seen](const QString& id, const QDateTime& at) {
        // An invalid date must not enter the map as an opening.
        if (!at.isValid())
            return;
        auto it = seen.find(id);
        if (it == seen.end())
            seen.insert(id, at);
        else if (*it < at)
            *it = at;
    };
    for (const auto& [id, entry] : usage.entries)
        note(id, entry.last);
    for (const LaunchLog::Event& event : log.events)
        note(event.app, event.at);
    return seen;
}

} // namespace velmora::LastUsed
