/*
 * Scores past launches and ranks apps to suggest from them. launchScore rates one launch by its
 * age, its distance in time of day, its weekday and its workspace; rank sums these scores per
 * candidate app, damps running apps, sorts and cuts to the limit. Instants arrive in UTC with the
 * zone given separately, as hours and weekdays depend on it. Single scores are checked against
 * worked formulas first, and the clock-change test then uses them as the yardstick for rank.
 */
#include "core/history/Suggestions.h"

#include "core/base/Json.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

const QTimeZone kBerlin("Europe/Berlin");

/// A local time in Berlin.
QDateTime local(int y, int m, int d, int h, int min, int s = 0) {
    // As the result is in UTC, the scoring has to convert it back with the zone it is given.
    return QDateTime(QDate(y, m, d), QTime(h, min, s), kBerlin).toUTC();
}

LaunchLog::Event launch(const QString& app, const QDateTime& when,
                        std::optional<QUuid> workspace = std::nullopt) {
    return {app, when, workspace};
}

const QUuid kWork = QUuid::fromString(QStringLiteral("11111111-2222-4333-8444-555555555555"));
const QUuid kHome = QUuid::fromString(QStringLiteral("99999999-2222-4333-8444-555555555555"));

} // namespace

TEST(SuggestionsTest, ScoresOneLaunch) {
    // Thursday 2025-06-12, 10:00 in Berlin.
    const QDateTime now = local(2025, 6, 12, 10, 0);
    const Suggestions::Context ctx{now, kWork, {}};
    // 1.5 hours off gives 2.25 / 4.5 = 0.5, and exp(-0.5) is about 0.607.
    const double bell90 = std::exp(-1.5 * 1.5 / 4.5);
    // A score is 2^(-days / 14) * (exp(-hours² / 4.5) + 0.15) * weekday factor, times 2.5 if the
    // launch's workspace is the open one. The weekday factor is 1 for the same weekday, 0.7 for
    // another day of the same kind (working day or weekend) and 0.35 across kinds. Tuesday ranked
    // on Thursday at the same hour: 0.906 * 1.15 * 0.7, about 0.729. At an age of 120 days, or in
    // the future, the score is 0.
    const struct {
        const char* name;
        LaunchLog::Event event;
        Suggestions::Context context;
        double expected;
    } rows[] = {
        {"this minute", launch("a", now), {now, std::nullopt, {}}, 1.15},
        {"same time 14 days ago", launch("a", now.addDays(-14)), {now, std::nullopt, {}}, 0.575},
        {"this minute in the open workspace", launch("a", now, kWork), ctx, 2.875},
        {"another workspace", launch("a", now, kHome), ctx, 1.15},
        {"no workspace at launch", launch("a", now), ctx, 1.15},
        {"launch in a workspace, none open",
         launch("a", now, kWork),
         {now, std::nullopt, {}},
         1.15},
        {"90 minutes earlier", launch("a", now.addSecs(-5400)), ctx,
         std::pow(2.0, -(1.5 / 24) / 14) * (bell90 + 0.15)},
        {"Tuesday ranked on Thursday", launch("a", local(2025, 6, 10, 10, 0)), ctx,
         std::pow(2.0, -2.0 / 14) * 1.15 * 0.7},
        {"Saturday ranked on Thursday", launch("a", local(2025, 6, 7, 10, 0)), ctx,
         std::pow(2.0, -5.0 / 14) * 1.15 * 0.35},
        {"Saturday ranked on Sunday",
         launch("a", local(2025, 6, 14, 10, 0)),
         {local(2025, 6, 15, 10, 0), std::nullopt, {}},
         std::pow(2.0, -1.0 / 14) * 1.15 * 0.7},
        {"Saturday ranked on Monday",
         launch("a", local(2025, 6, 14, 10, 0)),
         {local(2025, 6, 16, 10, 0), std::nullopt, {}},
         std::pow(2.0, -2.0 / 14) * 1.15 * 0.35},
        {"23:45 ranked at 00:15",
         launch("a", local(2025, 6, 11, 23, 45)),
         {local(2025, 6, 12, 0, 15), std::nullopt, {}},
         std::pow(2.0, -1.0 / (48 * 14)) * (std::exp(-0.25 / 4.5) + 0.15) * 0.7},
        {"exactly 120 days old", launch("a", now.addSecs(-120LL * 86400)), ctx, 0},
        {"one second in the future", launch("a", now.addSecs(1)), ctx, 0},
    };
    // The 23:45 row needs the time of day to wrap at midnight: the distance is 0.5 hours, not
    // 23.5. The date still changes from Wednesday to Thursday, hence its factor of 0.7.
    for (const auto& row : rows)
        EXPECT_NEAR(Suggestions::launchScore(row.event, row.context, kBerlin), row.expected, 1e-9)
            << row.name;
}

TEST(SuggestionsTest, HoursAreTakenInTheCalendarsTimeZone) {
    // 08:00 UTC is 10:00 in Berlin (summer) and 04:00 in New York.
    const QDateTime now = QDateTime(QDate(2025, 6, 12), QTime(8, 0), QTimeZone::utc());
    const auto event = launch("a", QDateTime(QDate(2025, 6, 12), QTime(6, 0), QTimeZone::utc()));
    const Suggestions::Context ctx{now, std::nullopt, {}};
    // Two hours apart gives 4 / 4.5. No weekday factor appears, because both instants share a
    // weekday in each of the three zones.
    const double twoHours = std::exp(-4.0 / 4.5) + 0.15;
    const double recency = std::pow(2.0, -(2.0 / 24) / 14);
    EXPECT_NEAR(Suggestions::launchScore(event, ctx, kBerlin), recency * twoHours, 1e-9);
    // Across local midnight in Tokyo (15:00 → 17:00), same weekday.
    EXPECT_NEAR(Suggestions::launchScore(event, ctx, QTimeZone("Asia/Tokyo")), recency * twoHours,
                1e-9);
    // In Honolulu (20:00 → 22:00 of the day before), still the same weekday.
    EXPECT_NEAR(Suggestions::launchScore(event, ctx, QTimeZone("Pacific/Honolulu")),
                recency * twoHours, 1e-9);
}

TEST(SuggestionsTest, RanksCandidatesWithRunningPenaltyAndTies) {
    const QDateTime now = local(2025, 6, 12, 10, 0);
    LaunchLog log;
    // com.b is logged before com.a, so the expected order of the tie can't come from the order of
    // the log.
    log.events = {
        launch("com.b", now), // 1.15
        launch("com.a", now), // 1.15, ties with com.b
        launch("com.c", now),
        launch("com.c", now.addDays(-14)),  // 1.15 + 0.575
        launch("com.d", now.addDays(-200)), // too old
        launch("com.e", now),               // not a candidate
        launch("com.w", now, kWork),        // 2.875
    };
    const QSet<QString> among{"com.a", "com.b", "com.c", "com.d", "com.w", "com.running"};
    const auto rank = [&](Suggestions::Context ctx, qint64 limit) {
        return Suggestions::rank(log, ctx, among, limit, kBerlin);
    };
    // With kWork open, com.w has 2.875, com.c 1.725 and the tied pair 1.15 each, sorted by app
    // name. For the running case below to hold, the damping factor must be above 0.4, keeping
    // com.w over 1.15, and at most 2/3, bringing com.c down to 1.15 or less.
    EXPECT_EQ(rank({now, kWork, {}}, 10), QStringList({"com.w", "com.c", "com.a", "com.b"}));
    // Without an open workspace com.w loses its factor of 2.5 and joins the tie at 1.15.
    EXPECT_EQ(rank({now, std::nullopt, {}}, 10), QStringList({"com.c", "com.a", "com.b", "com.w"}));
    // Running apps are damped once; a running app without launches is not added.
    EXPECT_EQ(rank({now, kWork, {"com.w", "com.c", "com.running"}}, 10),
              QStringList({"com.w", "com.a", "com.b", "com.c"}));
    EXPECT_EQ(rank({now, kWork, {}}, 2), QStringList({"com.w", "com.c"}));
    EXPECT_TRUE(rank({now, kWork, {}}, 0).isEmpty());
    EXPECT_TRUE(rank({now, kWork, {}}, -3).isEmpty());
    // An empty candidate set means no candidates, not "no filter".
    EXPECT_TRUE(Suggestions::rank(log, {now, kWork, {}}, {}, 10, kBerlin).isEmpty());
    EXPECT_TRUE(Suggestions::rank(LaunchLog(), {now, kWork, {}}, among, 10, kBerlin).isEmpty());
    // However far from now's time of day, a recent launch still suggests its app.
    LaunchLog one;
    // Twelve hours off, the bell term is exp(-32), practically nothing; the constant 0.15 keeps
    // the score above zero, even for a running app.
    one.events = {launch("com.a", now.addSecs(-12 * 3600))};
    EXPECT_EQ(Suggestions::rank(one, {now, std::nullopt, {"com.a"}}, among, 1, kBerlin),
              QStringList{"com.a"});
    // Launch dates that no clock gives (a damaged file) count for nothing.
    const auto damaged = LaunchLog::fromJson(*Json::parse(
        R"({"limit":9,"events":[{"app":"com.a","at":-1e300},{"app":"com.b","at":1e300},)"
        R"({"app":"com.c","at":9223372036854775}]})"));
    // The file has to decode, so that it is rank that must cope with these dates. The last one, in
    // seconds, is as large as a 64-bit count of milliseconds can hold, so careless arithmetic
    // would overflow.
    ASSERT_TRUE(damaged.has_value());
    EXPECT_TRUE(Suggestions::rank(*damaged, {now, std::nullopt, {}}, among, 10, kBerlin).isEmpty());
}

TEST(SuggestionsTest, RankingTakesEachLaunchAtItsLocalTimeAcrossClockChanges) {
    // One launch per app, near and between the clock changes of the last 120
    // days: the ranking must order them as their single scores do, so each
    // launch's hour and weekday must be those of its own moment.
    for (const char* zoneName :
         {"Europe/Berlin", "America/New_York", "Australia/Lord_Howe", "Asia/Kathmandu", "UTC"}) {
        SCOPED_TRACE(zoneName);
        const QTimeZone zone(zoneName);
        ASSERT_TRUE(zone.isValid());
        const QDateTime now = QDateTime(QDate(2025, 11, 20), QTime(22, 40), zone).toUTC();
        QList<QDateTime> moments;
        // Starting 119 days back keeps even the moment 61 minutes before a change within the
        // 120-day range, where scores are above zero.
        for (const auto& change : zone.transitions(now.addDays(-119), now))
            for (const int minutes : {-61, -1, 0, 1, 59, 61, 600})
                moments.append(change.atUtc.addSecs(minutes * 60));
        // Each step goes back a day and 677 seconds more, so the hour drifts through most of the
        // day. The last is 119 days and about 22.4 hours old, still under 120 days.
        for (int i = 0; i < 120; ++i)
            moments.append(now.addSecs(-i * 86400 - i * 677));
        LaunchLog log;
        QSet<QString> among;
        std::vector<std::pair<double, QString>> expected;
        const Suggestions::Context ctx{now, std::nullopt, {}};
        for (qsizetype i = 0; i < moments.size(); ++i) {
            const QString app = QStringLiteral("app%1").arg(i, 3, 10, QLatin1Char('0'));
            log.events.append(launch(app, moments[i]));
            among.insert(app);
            // The score is negated so that an ascending sort puts the best first and breaks ties
            // by app name, as rank does.
            expected.emplace_back(-Suggestions::launchScore(log.events.last(), ctx, zone), app);
        }
        std::sort(expected.begin(), expected.end());
        QStringList order;
        for (const auto& [score, app] : expected)
            order.append(app);
        // The lists match just when rank returns every app, so a launch wrongly scored as zero
        // would show up as well.
        EXPECT_EQ(Suggestions::rank(log, ctx, among, order.size(), zone), order);
    }
}
