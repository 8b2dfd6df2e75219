/*
 * Checks the store of how often and when each app was opened: recording, ranking within a given
 * set, and saving to a JSON file. A file that cannot be read loads as an empty store, and its
 * bytes are moved aside by the next save, so damage never blocks use and never destroys data.
 * Tests that need the set-aside file's name freeze the clock, because the name ends in the current
 * time.
 */
#include "core/grid/UsageStore.h"

#include "core/base/Clock.h"
#include "core/base/Dates.h"
#include "core/base/FileIO.h"
#include "core/base/Json.h"

#include <QDir>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace velmora {
namespace {

QDateTime at(double secondsSince2001) {
    return Dates::fromSecondsSince2001(secondsSince2001);
}

TEST(UsageStoreTest, RecordCountsAndKeepsTheLatestGivenDate) {
    UsageStore store;
    store.record("com.example.a", at(2000));
    store.record("com.example.a", at(1000)); // earlier than the stored date
    EXPECT_EQ(store.count("com.example.a"), 2);
    // The date of the last call wins even when it is earlier than the stored one. The two are not
    // compared.
    EXPECT_EQ(store.entries.at("com.example.a").last, at(1000));
    EXPECT_EQ(store.count("com.example.never"), 0);

    // The largest count stays where it is.
    store.entries["com.example.max"] = {std::numeric_limits<qint64>::max(), at(5)};
    // Adding one to the largest 64-bit value would overflow, so the count stays put while the date
    // still moves on.
    store.record("com.example.max", at(6));
    EXPECT_EQ(store.count("com.example.max"), std::numeric_limits<qint64>::max());
    EXPECT_EQ(store.entries.at("com.example.max").last, at(6));
}

TEST(UsageStoreTest, RecentAndMostUsedAmongASet) {
    UsageStore store;
    // A higher number means a later date, so the most recent app is the one with the highest
    // number.
    for (int i = 1; i <= 5; ++i)
        store.record(QStringLiteral("app%1").arg(i), at(i * 100));
    // "other" was never recorded and is skipped, so fewer than the three requested come back.
    EXPECT_EQ(store.recent(3, {"app2", "app4", "other"}), (QStringList{"app4", "app2"}));
    EXPECT_EQ(store.recent(2, {"app1", "app3", "app5"}), (QStringList{"app5", "app3"}));
    EXPECT_TRUE(store.recent(0, {"app1", "app2"}).isEmpty());
    EXPECT_TRUE(store.recent(-1, {"app1"}).isEmpty());
    EXPECT_TRUE(store.recent(3, {}).isEmpty());

    UsageStore counts;
    // c.app leads with 7. The other two are tied at 5 and follow in order of bundle ID, not in the
    // order they were given.
    counts.entries = {{"b.app", {5, at(1)}}, {"a.app", {5, at(2)}}, {"c.app", {7, at(0)}}};
    EXPECT_EQ(counts.mostUsed(2, {"a.app", "b.app", "c.app"}), (QStringList{"c.app", "a.app"}));
    EXPECT_EQ(counts.mostUsed(5, {"b.app", "a.app"}), (QStringList{"a.app", "b.app"}));
    // Ties compare by code point: U+FF21 (one UTF-16 unit) before U+1F600 (a pair).
    UsageStore ties;
    // Plain UTF-16 order would put the pair first, since its leading unit 0xD83D is below 0xFF21.
    ties.entries = {{QString::fromUtf8("\xF0\x9F\x98\x80"), {1, at(0)}},
                    {QString::fromUtf8("\xEF\xBC\xA1"), {1, at(0)}}};
    EXPECT_EQ(
        ties.mostUsed(2,
                      {QString::fromUtf8("\xF0\x9F\x98\x80"), QString::fromUtf8("\xEF\xBC\xA1")}),
        (QStringList{QString::fromUtf8("\xEF\xBC\xA1"), QString::fromUtf8("\xF0\x9F\x98\x80")}));
}

TEST(UsageStoreTest, SavesCompactJsonAndLoadsItBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath("support/velmora/usage.json");
    UsageStore store;
    // A quarter second is exact in binary, so the date can be compared as text below.
    store.record("com.apple.Safari", at(789012345.25));
    // The largest count cannot be held exactly in a double, so it shows whether counts stay whole
    // numbers on the way through JSON. The negative date lies before 2001.
    store.entries["com.example.max"] = {std::numeric_limits<qint64>::max(), at(-10.5)};
    ASSERT_TRUE(store.save(path)); // creates the folders

    const auto bytes = FileIO::read(path);
    ASSERT_TRUE(bytes);
    EXPECT_FALSE(bytes->contains(' ') || bytes->contains('\n')) << bytes->constData();
    EXPECT_TRUE(bytes->contains("\"com.apple.Safari\":{\"count\":1,\"last\":789012345.25}"))
        << bytes->constData();
    EXPECT_TRUE(bytes->contains("\"count\":9223372036854775807")) << bytes->constData();
    EXPECT_EQ(UsageStore::load(path), store);
    // A missing file is a normal first start and gives an empty store.
    EXPECT_EQ(UsageStore::load(dir.filePath("missing.json")), UsageStore{});
}

// Each damaged file loads as an empty store, and the next save moves it aside
// instead of overwriting it.
TEST(UsageStoreTest, DamagedFilesLoadEmptyAndAreSetAsideBeforeTheNextSave) {
    auto clock = std::make_shared<ManualClock>();
    ClockScope clockScope(clock);
    // The filler alone is as long as the size limit, so the JSON around it pushes the last case
    // over. That text is otherwise valid, which leaves its size as the reason for refusal.
    const QByteArray huge(UsageStore::kMaxFileBytes, 'x');
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // One bad entry empties the whole store, even beside a good one, so a later save cannot
    // silently drop part of the data.
    const Case cases[] = {
        {"empty file", ""},
        {"truncated", R"({"entries":{"com.a":{"count":1,"last":3)"},
        {"not JSON", "\xff\xfe garbage"},
        {"root is an array", R"([{"entries":{}}])"},
        {"no entries key", R"({"entry":{}})"},
        {"entries is an array", R"({"entries":[]})"},
        {"entry lacks last", R"({"entries":{"com.a":{"count":1}}})"},
        {"entry lacks count", R"({"entries":{"com.a":{"last":1}}})"},
        {"count is text", R"({"entries":{"com.a":{"count":"1","last":1}}})"},
        {"count has a fraction", R"({"entries":{"com.a":{"count":1.5,"last":1}}})"},
        {"count beyond 64 bits", R"({"entries":{"com.a":{"count":1e30,"last":1}}})"},
        {"last is text", R"({"entries":{"com.a":{"count":1,"last":"yesterday"}}})"},
        {"last out of range", R"({"entries":{"com.a":{"count":1,"last":1e300}}})"},
        {"one bad entry among good ones",
         R"({"entries":{"com.a":{"count":1,"last":1},"com.b":{"count":null,"last":1}}})"},
        {"oversized", R"({"entries":{"com.a":{"count":1,"last":1,"pad":")" + huge + R"("}}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock does not move between cases, so each needs its own folder to keep the
        // set-aside names from colliding.
        QTemporaryDir dir;
        const QString path = dir.filePath("usage.json");
        ASSERT_TRUE(FileIO::writeAtomically(path, c.bytes));
        UsageStore store = UsageStore::load(path);
        EXPECT_EQ(store, UsageStore{});

        // The new record makes the saved store differ from the empty one, so the last check proves
        // that this store was written.
        store.record("com.example.new", clock->now());
        ASSERT_TRUE(store.save(path));
        const QString aside =
            path + ".unreadable-" + QString::number(clock->now().toMSecsSinceEpoch());
        // The old bytes must survive unchanged, including those that are not text at all.
        EXPECT_EQ(FileIO::read(aside), c.bytes);
        EXPECT_EQ(UsageStore::load(path), store);
    }
}

TEST(UsageStoreTest, AReadableFileIsReplacedWithoutSettingItAside) {
    QTemporaryDir dir;
    const QString path = dir.filePath("usage.json");
    // Unknown keys, both in an entry and beside the entries, do not make a file damaged.
    ASSERT_TRUE(FileIO::writeAtomically(
        path, R"({"entries":{"com.a":{"count":2,"last":1.5,"extra":true}},"other":1})"));
    UsageStore store = UsageStore::load(path);
    EXPECT_EQ(store.count("com.a"), 2);
    // A long bundle ID is only a long string.
    store.record(QString(200000, QChar('b')), at(3));
    ASSERT_TRUE(store.save(path));
    // A single file in the folder proves that nothing was set aside and no temporary file was left
    // behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"usage.json"});
    EXPECT_EQ(UsageStore::load(path), store);
}

} // namespace
} // namespace velmora
