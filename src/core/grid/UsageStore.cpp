/*
 * Counts app launches, ranks apps by them and keeps the counts as JSON. All of it works on one map
 * from bundle ID to entry: `record` changes it, and the two rankings copy the wanted entries out,
 * sort the copy and cut it to length. A ranking therefore leaves the store as it was. Decoding is
 * all or nothing, as one bad entry rejects the whole file.
 */
#include "core/grid/UsageStore.h"

#include "core/base/Dates.h"
#include "core/base/Errors.h"
#include "core/base/Json.h"
#include "core/base/JsonFile.h"
#include "core/base/Text.h"

#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace velmora {
namespace {

/// An integer stored in JSON, exactly, over the whole 64-bit range (a double
/// would lose the low digits of large counts).
std::optional<qint64> exactInteger(const QJsonValue& value) {
    // True for every JSON number, whole or not; the check for a whole number follows below.
    if (!value.isDouble())
        return std::nullopt;
    // `toInteger` returns its default when the number is no exact 64-bit integer, so two calls
    // with different defaults expose that case: 1.5 gives 0 and 1 and is refused, while a stored 0
    // gives 0 twice and is accepted.
    const qint64 a = value.toInteger(0);
    const qint64 b = value.toInteger(1);
    if (a != b)
        return std::nullopt;
    return a;
}

/// Dates further than this from 2001 do not fit a date-time here; no real
/// launch date comes near it (about 31,700 years).
constexpr double kMaxSeconds = 1e12;

// Keeps the map's order, by ID, which `recent` relies on for ties. IDs in `among` without an entry
// add nothing, so apps that were not launched do not show up in a ranking.
std::vector<std::pair<QString, UsageStore::Entry>>
entriesAmong(const std::map<QString, UsageStore::Entry>& entries, const QSet<QString>& among) {
    std::vector<std::pair<QString, UsageStore::Entry>> kept;
    for (const auto& [id, entry] : entries)
        if (among.contains(id))
            kept.emplace_back(id, entry);
    return kept;
}

QStringList firstIDs(const std::vector<std::pair<QString, UsageStore::Entry>>& sorted, int n) {
    QStringList ids;
    // A negative `n` is raised to 0 before the cast; cast directly, -1 would become the largest
    // size_t and let the whole list through.
    const auto limit = std::min<size_t>(sorted.size(), static_cast<size_t>(std::max(n, 0)));
    for (size_t i = 0; i < limit; ++i)
        ids.append(sorted[i].first);
    return ids;
}

} // namespace

QJsonValue UsageStore::Entry::toJson() const {
    QJsonObject o;
    o.insert(QStringLiteral("count"), count);
    o.insert(QStringLiteral("last"), Dates::secondsSince2001(last));
    return o;
}

std::optional<UsageStore::Entry> UsageStore::Entry::fromJson(const QJsonValue& value,
                                                             QString* error) {
    if (!value.isObject()) {
        setError(error, QStringLiteral("An entry is not an object."));
        return std::nullopt;
    }
    const QJsonObject o = value.toObject();
    const auto count = exactInteger(o.value(QStringLiteral("count")));
    if (!count) {
        setError(error, QStringLiteral("“count” is missing or not an integer."));
        return std::nullopt;
    }
    const auto last = Json::requireNumber(o, QStringLiteral("last"), error);
    if (!last)
        return std::nullopt;
    // The finite test is needed beside the range test, since a comparison with NaN is false and
    // would let it pass.
    if (!std::isfinite(*last) || std::fabs(*last) > kMaxSeconds) {
        setError(error, QStringLiteral("“last” is out of range."));
        return std::nullopt;
    }
    return Entry{*count, Dates::fromSecondsSince2001(*last)};
}

void UsageStore::record(const QString& bundleID, const QDateTime& at) {
    // Creates the entry with a count of 0 on an app's first launch, which the increment then makes
    // 1.
    Entry& entry = entries[bundleID];
    // Adding 1 to the largest value would be signed overflow, which is undefined; the count stays
    // there, but the date is still updated.
    if (entry.count < std::numeric_limits<qint64>::max())
        ++entry.count;
    entry.last = at;
}

qint64 UsageStore::count(const QString& bundleID) const {
    // Looks the ID up with `find`, so that asking about an unknown app adds no entry.
    const auto it = entries.find(bundleID);
    return it == entries.end() ? 0 : it->second.count;
}

QStringList UsageStore::recent(int n, const QSet<QString>& among) const {
    auto kept = entriesAmong(entries, among);
    // Stable, so that apps with the same last date stay in the ID order they came in and the
    // result is the same each time.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto& a, const auto& b) { return a.second.last > b.second.last; });
    return firstIDs(kept, n);
}

QStringList UsageStore::mostUsed(int n, const QSet<QString>& among) const {
    auto kept = entriesAmong(entries, among);
    // The ID decides between equal counts and no two entries share one, so the order is complete
    // and a plain sort gives a repeatable result.
    std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
        if (a.second.count != b.second.count)
            return a.second.count > b.second.count;
        return Text::codePointLess(a.first, b.first);
    });
    return firstIDs(kept, n);
}

QJsonValue UsageStore::toJson() const {
    QJsonObject map;
    for (const auto& [id, entry] : entries)
        map.insert(id, entry.toJson());
    QJsonObject o;
    o.insert(QStringLiteral("entries"), map);
    return o;
}

std::optional<UsageStore> UsageStore::fromJson(const QJsonValue& value, QString* error) {
    if (!value.isObject()) {
        setError(error, QStringLiteral("The usage file is not an object."));
        return std::nullopt;
    }
    const auto map = Json::requireObject(value.toObject(), QStringLiteral("entries"), error);
    if (!map)
        return std::nullopt;
    UsageStore store;
    for (auto it = map->constBegin(); it != map->constEnd(); ++it) {
        auto entry = Entry::fromJson(it.value(), error);
        if (!entry)
            return std::nullopt;
        store.entries.emplace(it.key(), std::move(*entry));
    }
    return store;
}

UsageStore UsageStore::load(const QString& path) {
    return JsonFile::load<UsageStore>(path, kMaxFileBytes);
}

bool UsageStore::save(const QString& path, QString* error) const {
    return JsonFile::saveCompact(path, *this, error, kMaxFileBytes);
}

} // namespace velmora
