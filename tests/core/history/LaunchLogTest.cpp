/*
 * Covers a log of app launches that keeps recording order and is capped by a limit. record appends
 * an event and cuts the surplus from the front; save writes the events and the limit as compact
 * JSON, and load reads them back or falls back to an empty log with limit 4000. Loading leaves an
 * oversized list as it is, so the cut comes with the next record. The bytes of a file that fails
 * to decode must still be found under another name after the log is saved.
 */
#include "core/history/LaunchLog.h"

#include "core/base/Clock.h"
#include "core/base/FileIO.h"
#include "core/base/Json.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace velmora;

namespace {
QDateTime at(qint64 secondsSince1970) {
    return QDateTime::fromSecsSinceEpoch(secondsSince1970, QTimeZone::utc());
}
} // namespace

TEST(LaunchLogTest, RecordKeepsOrderAndDropsTheOldestBeyondTheLimit) {
    LaunchLog log;
    EXPECT_EQ(log.limit, 4000);
    // The dates run backwards, so app0 has the latest date and is still the one dropped: "oldest"
    // means first in the list, not earliest in time.
    for (int i = 0; i < 4001; ++i)
        log.record(QStringLiteral("app%1").arg(i), at(1'700'000'000 - i), std::nullopt);
    ASSERT_EQ(log.events.size(), 4000);
    EXPECT_EQ(log.events.first().app, "app1");
    EXPECT_EQ(log.events.last().app, "app4000");

    // A log loaded with more events than its limit loses the surplus at once.
    LaunchLog small;
    small.limit = 3;
    // These are app1 to app10. With "new" there are eleven events, and a limit of 3 leaves app9,
    // app10 and "new".
    small.events = log.events.mid(0, 10);
    small.record("new", at(1), std::nullopt);
    ASSERT_EQ(small.events.size(), 3);
    EXPECT_EQ(small.events[0].app, "app9");
    EXPECT_EQ(small.events[2].app, "new");
}

TEST(LaunchLogTest, FileFormRoundTrips) {
    test::TempHome home;
    const QString path = home.file("support/launches.json");
    const QUuid workspace =
        QUuid::fromString(QStringLiteral("6f1c2d3e-0000-4000-8000-00000000abcd"));
    LaunchLog log;
    // The extra 250 ms make the round trip fail if dates lose their fractions of a second.
    log.record("com.apple.Safari", at(1'700'000'000).addMSecs(250), workspace);
    log.record("com.apple.Notes", at(1'700'000'100), std::nullopt);
    ASSERT_TRUE(log.save(path));

    const auto json = Json::parse(*FileIO::read(path))->toObject();
    EXPECT_EQ(json.value("limit").toInteger(), 4000);
    const auto events = json.value("events").toArray();
    // Dates are stored as seconds since 2001-01-01 UTC, here 721692800.25.
    EXPECT_DOUBLE_EQ(events[0].toObject().value("at").toDouble(), 1'700'000'000.25 - 978'307'200);
    // QUuid::toString gives lower case within braces by default, so the upper-case form without
    // braces has to be made on purpose.
    EXPECT_EQ(events[0].toObject().value("workspace").toString(),
              "6F1C2D3E-0000-4000-8000-00000000ABCD");
    EXPECT_FALSE(events[1].toObject().contains("workspace"));
    EXPECT_FALSE(FileIO::read(path)->contains(' '));

    EXPECT_EQ(LaunchLog::load(path), log);
}

TEST(LaunchLogTest, DamagedFilesLoadEmptyAndAreSetAsideBeforeTheNextSave) {
    // One bad event rejects the whole file, not just itself. A decoded limit below 1 becomes 1,
    // which leaves room for the event being recorded.
    const struct {
        const char* name;
        QByteArray bytes;
        bool decodes;
        qint64 limit;
    } rows[] = {
        {"no limit", R"({"events":[]})", false, 4000},
        {"no events", R"({"limit":5})", false, 4000},
        {"limit not an integer", R"({"events":[],"limit":2.5})", false, 4000},
        {"event without a date", R"({"events":[{"app":"a"}],"limit":5})", false, 4000},
        {"event with a bad workspace",
         R"({"events":[{"app":"a","at":1,"workspace":"x"}],"limit":5})", false, 4000},
        {"truncated", R"({"events":[{"app":"a","at":1}],"li)", false, 4000},
        {"an array", R"([])", false, 4000},
        {"null workspace", R"({"events":[{"app":"a","at":1,"workspace":null}],"limit":5})", true,
         5},
        {"limit zero is raised to one", R"({"events":[],"limit":0})", true, 1},
        {"negative limit is raised to one", R"({"events":[],"limit":-7})", true, 1},
        {"extra keys are ignored", R"({"events":[],"limit":10,"x":1})", true, 10},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        test::TempHome home;
        const QString path = home.file("launches.json");
        ASSERT_TRUE(FileIO::writeAtomically(path, row.bytes));
        LaunchLog log = LaunchLog::load(path);
        EXPECT_EQ(log.limit, row.limit);
        // The truncated row contains "app" and must still load empty; decoded rows hold an event
        // just where that key appears.
        EXPECT_EQ(log.events.isEmpty(), !row.decodes || !row.bytes.contains("app"));
        log.record("b", at(2), std::nullopt);
        ASSERT_TRUE(log.save(path));
        const QStringList aside = QDir(home.path()).entryList({"launches.json.unreadable-*"});
        EXPECT_EQ(aside.size(), row.decodes ? 0 : 1);
        if (!row.decodes) {
            // The copy must hold the original bytes, not a re-encoded form of them.
            EXPECT_EQ(*FileIO::read(home.file(aside.value(0))), row.bytes);
        }
        EXPECT_EQ(LaunchLog::load(path), log);
    }
}

TEST(LaunchLogTest, StoredLimitTrimsFromTheNextRecord) {
    test::TempHome home;
    const QString path = home.file("launches.json");
    LaunchLog big;
    big.limit = 10;
    // Appending to events directly bypasses the trimming in record, so 25 events are saved beside
    // a limit of 10.
    for (int i = 0; i < 25; ++i)
        big.events.append({QStringLiteral("a%1").arg(i), at(i), std::nullopt});
    ASSERT_TRUE(big.save(path));
    LaunchLog log = LaunchLog::load(path);
    EXPECT_EQ(log.events.size(), 25); // loaded untrimmed
    log.record("new", at(100), std::nullopt);
    ASSERT_EQ(log.events.size(), 10);
    // 26 events cut to 10 leave a16 to a24 and "new".
    EXPECT_EQ(log.events.first().app, "a16");
}
