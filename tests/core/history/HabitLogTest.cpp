/*
 * Pins down how a habit log sorts app uses into buckets of day, five-minute slot and weekday, and
 * how the log is kept as JSON. record stores an event with the bucket values of its instant,
 * unless a recent event repeats it, and drops days that have grown too old; save and load carry
 * the events and keepDays through a file. Dates are handed over in UTC with the zone beside them,
 * because day, slot and weekday all depend on the zone. A file that cannot be decoded gives an
 * empty, usable log.
 */
#include "core/history/HabitLog.h"

#include "core/base/FileIO.h"
#include "core/base/Json.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace velmora;

namespace {
QDateTime utc(int y, int m, int d, int h, int min) {
    return QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone::utc());
}
// The result is turned into UTC, so the date no longer carries the zone and bucket has to apply
// its own zone argument.
QDateTime in(const char* zone, int y, int m, int d, int h, int min) {
    return QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone(zone)).toUTC();
}
} // namespace

TEST(HabitLogTest, BucketsByDaySlotAndWeekdayInTheCalendarsZone) {
    const QTimeZone berlin("Europe/Berlin");
    const QTimeZone newYork("America/New_York");
    const QTimeZone utcZone = QTimeZone::utc();
    // 2025-03-30: Berlin's 23-hour day; 2025-10-26: its 25-hour day.
    const qint64 march29 = QDate(2001, 1, 1).daysTo(QDate(2025, 3, 29));
    // Expected buckets read day, minute, weekday. Local date 2001-01-01 is day 0 in UTC, and
    // weekdays run from 1 for Sunday to 7 for Saturday. In New York the reference instant is 19:00
    // on Sunday 31 December 2000, hence minute 19 * 60 = 1140 and weekday 1, and that local date
    // becomes day 0 there.
    const struct {
        const char* name;
        QDateTime date;
        QTimeZone zone;
        HabitLog::Bucket expected;
    } rows[] = {
        {"the reference instant", utc(2001, 1, 1, 0, 0), utcZone, {0, 0, 2}},
        {"reference day in New York is 31 December", utc(2001, 1, 1, 0, 0), newYork, {0, 1140, 1}},
        {"next New York morning", in("America/New_York", 2001, 1, 1, 10, 0), newYork, {1, 600, 2}},
        {"slot rounds down", in("Europe/Berlin", 2025, 3, 29, 9, 4), berlin, {march29, 540, 7}},
        {"last slot of the day",
         in("Europe/Berlin", 2025, 3, 29, 23, 59),
         berlin,
         {march29, 1435, 7}},
        {"23-hour day", in("Europe/Berlin", 2025, 3, 30, 9, 0), berlin, {march29 + 1, 540, 1}},
        {"after the 23-hour day",
         in("Europe/Berlin", 2025, 3, 31, 0, 0),
         berlin,
         {march29 + 2, 0, 2}},
        {"25-hour day",
         in("Europe/Berlin", 2025, 10, 26, 23, 30),
         berlin,
         {march29 + 211, 1410, 1}},
        {"after the 25-hour day",
         in("Europe/Berlin", 2025, 10, 27, 0, 5),
         berlin,
         {march29 + 212, 5, 2}},
        // 22:00 on Friday 28 March in New York, whose day count starts one
        // local day earlier (the reference instant is 31 December there).
        {"same instant, other zone",
         in("Europe/Berlin", 2025, 3, 29, 3, 0),
         newYork,
         {march29, 22 * 60, 6}},
    };
    for (const auto& row : rows) {
        const auto b = HabitLog::bucket(row.date, row.zone);
        EXPECT_EQ(b.day, row.expected.day) << row.name;
        EXPECT_EQ(b.minute, row.expected.minute) << row.name;
        EXPECT_EQ(b.weekday, row.expected.weekday) << row.name;
    }
}

TEST(HabitLogTest, RecordIgnoresRepeatsInASlotAndTrimsOldDays) {
    const QTimeZone zone = QTimeZone::utc();
    HabitLog log;
    // 09:01 and 09:04 both round down to minute 540, so the second is ignored; 09:06 falls into
    // slot 545 and is added.
    log.record("mail", utc(2025, 5, 5, 9, 1), zone);
    log.record("mail", utc(2025, 5, 5, 9, 4), zone);
    EXPECT_EQ(log.events.size(), 1);
    log.record("mail", utc(2025, 5, 5, 9, 6), zone);
    EXPECT_EQ(log.events.size(), 2);

    // A repeat is found only among the last 40 events.
    for (int i = 0; i < 40; ++i)
        log.record(QStringLiteral("app%1").arg(i), utc(2025, 5, 5, 10, 0), zone);
    // 09:02 is in slot 540 like the first event, but the 40 events recorded since then fill the
    // searched range, so it is added again: 2 + 40 + 1 = 43.
    log.record("mail", utc(2025, 5, 5, 9, 2), zone);
    EXPECT_EQ(log.events.size(), 43);

    // A first event 43 days old goes, with every event older than day − 42.
    HabitLog old;
    old.record("a", utc(2025, 1, 1, 8, 0), zone);
    old.record("b", utc(2025, 1, 20, 8, 0), zone);
    old.record("c", utc(2025, 2, 12, 8, 0), zone); // 42 days after 1 January: all kept
    EXPECT_EQ(old.events.size(), 3);
    // 13 February minus 42 days is 2 January, so "a" goes and "b" from 20 January stays.
    old.record("d", utc(2025, 2, 13, 8, 0), zone); // 43 days
    ASSERT_EQ(old.events.size(), 3);
    EXPECT_EQ(old.events.first().app, "b");

    // When the first event is recent, older events further down stay.
    HabitLog unordered;
    unordered.events = {{"new", 100, 0, 1}, {"ancient", 1, 0, 1}};
    unordered.events.append({"x", 0, 0, 1});
    // 978307200 is the Unix time of 2001-01-01 UTC, so "y" lands on day 101 and the cutoff would
    // be day 59. The first event is on day 100, so no trimming starts and days 1 and 0 survive.
    unordered.record("y", QDateTime::fromSecsSinceEpoch(978307200 + 101 * 86400, zone), zone);
    EXPECT_EQ(unordered.events.size(), 4);
}

TEST(HabitLogTest, FileRoundTripsAndDamagedFilesAreSetAside) {
    test::TempHome home;
    const QString path = home.file("support/habits.json");
    HabitLog log;
    log.record("com.apple.mail", utc(2025, 5, 5, 9, 1), QTimeZone::utc());
    ASSERT_TRUE(log.save(path));
    // The comparison is byte for byte, which makes key order and the lack of spaces part of the
    // file format. 1 January 2025 is day 8766 and 5 May is 124 days later, hence 8890.
    EXPECT_EQ(
        *FileIO::read(path),
        QByteArray(
            R"({"events":[{"app":"com.apple.mail","day":8890,"minute":540,"weekday":2}],"keepDays":42})"));
    EXPECT_EQ(HabitLog::load(path), log);

    // Where decoding fails, keepDays falls back to 42; a decoded value below 1 is raised to 1.
    const struct {
        const char* name;
        QByteArray bytes;
        bool decodes;
        qint64 keepDays;
    } rows[] = {
        {"missing keepDays", R"({"events":[]})", false, 42},
        {"event missing weekday", R"({"events":[{"app":"a","day":1,"minute":0}],"keepDays":42})",
         false, 42},
        {"minute as text",
         R"({"events":[{"app":"a","day":1,"minute":"0","weekday":1}],"keepDays":42})", false, 42},
        {"not JSON", "habits", false, 42},
        {"keepDays zero", R"({"events":[],"keepDays":0})", true, 1},
        {"keepDays negative", R"({"events":[],"keepDays":-42})", true, 1},
        {"keepDays kept", R"({"events":[],"keepDays":7})", true, 7},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        test::TempHome h;
        const QString file = h.file("habits.json");
        EXPECT_TRUE(FileIO::writeAtomically(file, row.bytes));
        HabitLog loaded = HabitLog::load(file);
        EXPECT_EQ(loaded.keepDays, row.keepDays);
        loaded.record("b", utc(2025, 5, 5, 9, 1), QTimeZone::utc());
        // One event after one record shows that load gave an empty log that still accepts events.
        EXPECT_EQ(loaded.events.size(), 1);
        ASSERT_TRUE(loaded.save(file));
        EXPECT_EQ(QDir(h.path()).entryList({"habits.json.unreadable-*"}).size(),
                  row.decodes ? 0 : 1);
        EXPECT_EQ(HabitLog::load(file), loaded);
    }
}
