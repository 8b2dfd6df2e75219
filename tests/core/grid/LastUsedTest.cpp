/*
 * Checks which installed apps count as unused for a given number of days and in what order they
 * are returned. A date source with fixed answers takes the platform's place for the length of the
 * test, so neither real files nor the real clock matter.
 */
#include "core/grid/LastUsed.h"

#include "core/host/LastUsedDates.h"
#include "platform/Platform.h"
#include "support/TestSupport.h"

#include <QHash>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// A path without an entry gives no date, which stands for an app that has never been opened as far
// as the system knows.
class FixedDates : public LastUsedDates {
public:
    QHash<QString, QDateTime> dates;
    std::optional<QDateTime> lastUsed(const QString& path) const override {
        const auto it = dates.constFind(path);
        return it == dates.constEnd() ? std::nullopt : std::optional(*it);
    }
};

TEST(LastUsedTest, UnusedAppsOldestFirstWithoutADateFirstOfAll) {
    test::TempHome home;
    const QString root = home.systemRoot();
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1767225600, QTimeZone::utc());
    const auto daysAgo = [&](double days) {
        return now.addSecs(static_cast<qint64>(-days * 86400));
    };
    const auto app = [&](const QString& id, const QString& folder) {
        return InstalledApp{id, id, root + folder + "/" + id + ".app"};
    };
    // The two apps under /System/Applications must be left out even though one is 400 days old and
    // the other has no date.
    const std::vector<InstalledApp> apps = {
        app("recent", "/Applications"),   app("old", "/Applications"),
        app("undated1", "/Applications"), app("system", "/System/Applications"),
        app("older", "/Applications"),    app("undated2", "/Applications"),
        app("edge", "/Applications"),     app("systemUndated", "/System/Applications"),
    };
    auto dates = std::make_shared<FixedDates>();
    dates->dates = {
        {apps[0].url, daysAgo(89)},  {apps[1].url, daysAgo(91)}, {apps[3].url, daysAgo(400)},
        {apps[4].url, daysAgo(200)}, {apps[6].url, daysAgo(90)},
    };
    PlatformScope<LastUsedDates> scope(dates);

    const auto result = LastUsed::unused(apps, 90, now);
    QStringList ids;
    for (const auto& [found, date] : result) {
        ids.append(found.bundleID);
        EXPECT_EQ(date, dates->lastUsed(found.url)) << found.bundleID.toStdString();
    }
    // Exactly 90 days is not earlier than the cutoff.
    EXPECT_EQ(ids, (QStringList{"undated1", "undated2", "older", "old"}));

    // A lookup given by the caller replaces the system's.
    const auto none = LastUsed::unused(apps, 90, now, [](const QString&) { return std::nullopt; });
    // Eight apps less the two system ones leaves six, all undated with this lookup.
    EXPECT_EQ(none.size(), 6u);
    EXPECT_TRUE(LastUsed::unused({}, 90, now).empty());
}

} // namespace
} // namespace velmora
