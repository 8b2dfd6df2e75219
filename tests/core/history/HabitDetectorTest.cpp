#include "core/history/HabitDetector.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace velmora;
using HabitDetector::Habit;
using HabitDetector::Settings;

namespace {

/// A log in which each app of `apps` is opened at `minute` on each day, in
/// the given order (weekday = day mod 7 + 1).
void opened(HabitLog& log, const QStringList& apps, const QList<qint64>& days, qint64 minute) {
    for (qint64 day : days)
        for (const QString& app : apps)
            log.events.append({app, day, minute, day % 7 + 1});
}

QStringList ids(const QList<Habit>& habits) {
    QStringList out;
    for (const Habit& h : habits)
        out.append(h.id());
    return out;
}

QList<Habit> detect(const HabitLog& log, Settings settings = {},
                    const QList<QSet<QString>>& existing = {}, const QSet<QString>& ignoring = {},
                    const QSet<QString>& dismissed = {}) {
    return HabitDetector::detect(log, settings, existing, ignoring, dismissed);
}

} // namespace

TEST(HabitDetectorTest, FindsARecurringMorningGroup) {
    // Monday 2025-05-05 onwards; openings 0, 2 and 4 minutes after 09:00,
    // 09:05, 09:10 and 09:15 on four days.
    const QTimeZone zone("Europe/Berlin");
    HabitLog log;
    for (int d = 0; d < 4; ++d) {
        const QDateTime start(QDate(2025, 5, 5).addDays(d), QTime(9, 5 * d), zone);
        log.record("com.apple.mail", start, zone);
        log.record("com.apple.Notes", start.addSecs(120), zone);
        log.record("com.apple.iCal", start.addSecs(240), zone);
    }
    const auto habits = detect(log);
    ASSERT_EQ(habits.size(), 1);
    const Habit& h = habits[0];
    EXPECT_EQ(h.apps, QStringList({"com.apple.mail", "com.apple.Notes", "com.apple.iCal"}));
    EXPECT_EQ(h.days, 4);
    EXPECT_EQ(h.minute, 550);
    EXPECT_EQ(h.hour(), 9);
    EXPECT_EQ(h.weekdays, (std::set<qint64>{2, 3, 4, 5}));
    EXPECT_EQ(h.id(), "com.apple.Notes+com.apple.iCal+com.apple.mail");

    const Workspace timed = HabitDetector::workspace(h, "Morning", true);
    EXPECT_EQ(timed.name, "Morning");
    EXPECT_EQ(timed.symbol, "sparkles.rectangle.stack");
    EXPECT_EQ(timed.appIDs(), h.apps);
    EXPECT_EQ(timed.others, Workspace::Others::keep);
    EXPECT_FALSE(timed.focusGrid);
    EXPECT_TRUE(timed.windows.isEmpty());
    ASSERT_EQ(timed.triggers.size(), 1);
    EXPECT_EQ(timed.triggers[0], Workspace::Trigger::schedule({2, 3, 4, 5}, 9, 10));
    const Workspace plain = HabitDetector::workspace(h, "Morning", false);
    EXPECT_TRUE(plain.triggers.isEmpty());
    EXPECT_NE(plain.id, timed.id);
}

TEST(HabitDetectorTest, WindowsAndRunsHaveInclusiveBounds) {
    const auto spread = [](qint64 third) {
        HabitLog log;
        for (qint64 day : {1, 2, 3}) {
            log.events.append({"a", day, 540, 1});
            log.events.append({"b", day, 545, 1});
            log.events.append({"c", day, 540 + third, 1});
        }
        return log;
    };
    EXPECT_EQ(detect(spread(10)).size(), 1);
    EXPECT_TRUE(detect(spread(15)).isEmpty());

    const auto times = [](qint64 last) {
        HabitLog log;
        opened(log, {"a", "b", "c"}, {1}, 480);
        opened(log, {"a", "b", "c"}, {2}, 510);
        opened(log, {"a", "b", "c"}, {3}, last);
        return log;
    };
    const auto run = detect(times(555));
    ASSERT_EQ(run.size(), 1);
    EXPECT_EQ(run[0].days, 3);
    EXPECT_EQ(run[0].minute, 510);
    EXPECT_TRUE(detect(times(560)).isEmpty());

    // Too few days or apps.
    HabitLog twoDays;
    opened(twoDays, {"a", "b", "c"}, {1, 2}, 540);
    EXPECT_TRUE(detect(twoDays).isEmpty());
    HabitLog twoApps;
    opened(twoApps, {"a", "b"}, {1, 2, 3, 4}, 540);
    EXPECT_TRUE(detect(twoApps).isEmpty());
    EXPECT_TRUE(detect(HabitLog()).isEmpty());
}

TEST(HabitDetectorTest, AWindowContributesItsFirstEightAppsOnly) {
    // Ten apps in one slot: the window of a0 holds a0 ... a7 only, so a0
    // never pairs with a8 or a9. Triples are chosen in id order while they
    // share fewer than two apps with a chosen one: a0+a1+a2, a0+a3+a4,
    // a0+a5+a6, and then, since a0+a7+a8 was never seen, a1+a3+a5.
    HabitLog log;
    opened(log, {"a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9"}, {1, 2, 3}, 600);
    Settings triples;
    triples.minApps = 3;
    triples.maxApps = 3;
    triples.limit = 4;
    EXPECT_EQ(ids(detect(log, triples)),
              QStringList({"a0+a1+a2", "a0+a3+a4", "a0+a5+a6", "a1+a3+a5"}));
}

TEST(HabitDetectorTest, ChoosesDissimilarUncoveredHabitsUpToTheLimit) {
    HabitLog abcd;
    opened(abcd, {"A", "B", "C", "D"}, {1, 2, 3}, 540);
    // Existing workspaces: a set inside one is never offered, a larger one is.
    EXPECT_EQ(ids(detect(abcd, {}, {{"A", "B", "C"}})), QStringList{"A+B+C+D"});
    EXPECT_TRUE(detect(abcd, {}, {{"A", "B", "C", "D", "E"}}).isEmpty());
    EXPECT_TRUE(detect(abcd, {}, {{"A", "B", "C"}, {"A", "B", "C", "D"}}).isEmpty());
    // Dismissing a set leaves its subsets and supersets.
    EXPECT_EQ(ids(detect(abcd, {}, {}, {}, {"A+B+C+D"})), QStringList{"A+B+C"});
    EXPECT_EQ(ids(detect(abcd, {}, {}, {}, {"A+B+C"})), QStringList{"A+B+C+D"});
    // Ignored apps are left out of every set.
    EXPECT_EQ(ids(detect(abcd, {}, {}, {"D"})), QStringList{"A+B+C"});

    // Jaccard 2/4 = 0.5 is too similar; 2/6 is not.
    HabitLog close;
    opened(close, {"A", "B", "C"}, {1, 2, 3}, 540);
    opened(close, {"A", "B", "D"}, {4, 5, 6}, 900);
    EXPECT_EQ(ids(detect(close)), QStringList{"A+B+C"});
    HabitLog apart;
    opened(apart, {"A", "B", "C", "D"}, {1, 2, 3}, 540);
    opened(apart, {"A", "B", "E", "F"}, {4, 5, 6}, 900);
    EXPECT_EQ(ids(detect(apart)), QStringList({"A+B+C+D", "A+B+E+F"}));

    // Four dissimilar habits: the three seen on most days.
    HabitLog four;
    opened(four, {"s1a", "s1b", "s1c"}, {1, 2, 3}, 300);
    opened(four, {"s2a", "s2b", "s2c"}, {1, 2, 3, 4, 5, 6}, 600);
    opened(four, {"s3a", "s3b", "s3c"}, {1, 2, 3, 4}, 900);
    opened(four, {"s4a", "s4b", "s4c"}, {1, 2, 3, 4, 5}, 1200);
    const auto best = detect(four);
    EXPECT_EQ(ids(best), QStringList({"s2a+s2b+s2c", "s4a+s4b+s4c", "s3a+s3b+s3c"}));
    EXPECT_EQ(best[0].days, 6);
    Settings none;
    none.limit = 0;
    EXPECT_TRUE(detect(four, none).isEmpty());
}

TEST(HabitDetectorTest, MinutesFarOutsideADayAreHeldNotWrapped) {
    // Only a damaged file holds such numbers; they must not overflow the
    // window test or wrap into an ordinary time of day.
    HabitLog log;
    opened(log, {"a", "b", "c"}, {1, 2, 3}, 40000);
    const auto habits = detect(log);
    ASSERT_EQ(habits.size(), 1);
    EXPECT_GT(habits[0].minute, 1435);
    HabitLog extreme;
    for (qint64 day : {1, 2, 3}) {
        extreme.events.append({"a", day, -9'000'000'000'000'000'000, 1});
        extreme.events.append({"b", day, 9'000'000'000'000'000'000, 1});
        extreme.events.append({"c", day, 9'000'000'000'000'000'000, 1});
    }
    EXPECT_TRUE(detect(extreme).isEmpty());
    Settings negative;
    negative.timeSpread = -1;
    EXPECT_TRUE(detect(log, negative).isEmpty());
}

TEST(HabitDetectorTest, Combinations) {
    const QStringList abcd{"a", "b", "c", "d"};
    const struct {
        qint64 k;
        QList<QStringList> expected;
    } rows[] = {
        {0, {{}}},
        {-1, {}},
        {5, {}},
        {4, {{"a", "b", "c", "d"}}},
        {1, {{"a"}, {"b"}, {"c"}, {"d"}}},
        {2, {{"a", "b"}, {"a", "c"}, {"a", "d"}, {"b", "c"}, {"b", "d"}, {"c", "d"}}},
        {3, {{"a", "b", "c"}, {"a", "b", "d"}, {"a", "c", "d"}, {"b", "c", "d"}}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(HabitDetector::combinations(abcd, row.k), row.expected) << row.k;
    EXPECT_EQ(
        HabitDetector::combinations(QStringList{"a", "b", "c", "d", "e", "f", "g", "h"}, 6).size(),
        28);
}
