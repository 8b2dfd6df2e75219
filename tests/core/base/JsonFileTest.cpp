/*
 * Follows a small JSON value through saving, loading and replacing on disk. Loading turns a
 * missing or undecodable file into a default value, while saving moves an unreadable file aside
 * before it writes. The last test counts decoder calls to show that a file written or decoded here
 * is replaced without another look until someone else changes it.
 */
#include "core/base/JsonFile.h"
#include "core/base/Clock.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace velmora;

namespace {

/// A value that decodes only from an object holding a number under "n".
struct Counter {
    double n = 0;
    bool operator==(const Counter&) const = default;
    QJsonValue toJson() const { return QJsonObject{{QStringLiteral("n"), n}}; }
    static std::optional<Counter> fromJson(const QJsonValue& value, QString* = nullptr) {
        // A value that isn't an object converts to an empty one, so it fails the number check
        // below just like an object without n.
        const QJsonValue n = value.toObject().value(QStringLiteral("n"));
        if (!n.isDouble())
            return std::nullopt;
        return Counter{n.toDouble()};
    }
};

} // namespace

TEST(JsonFileTest, LoadGivesTheValueOrAnEmptyOne) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a/counter.json"));
    constexpr qint64 cap = 1024;
    EXPECT_EQ(JsonFile::load<Counter>(path, cap), Counter{}); // missing

    ASSERT_TRUE(JsonFile::saveCompact(path, Counter{7}));
    EXPECT_EQ(FileIO::read(path).value(), QByteArray(R"({"n":7})"));
    EXPECT_EQ(JsonFile::load<Counter>(path, cap), Counter{7});

    // The first text isn't JSON; the second parses but has no n. Loading hides both behind the
    // default value, while decode returns nothing.
    for (const char* bytes : {"not json", R"({"m":1})"}) {
        ASSERT_TRUE(FileIO::writeAtomically(path, bytes));
        EXPECT_EQ(JsonFile::load<Counter>(path, cap), Counter{}) << bytes;
        EXPECT_FALSE(JsonFile::decode<Counter>(bytes).has_value()) << bytes;
    }
}

TEST(JsonFileTest, SaveSetsAsideAnUnreadableFileAndRefusesWhatCannotBeEncoded) {
    QTemporaryDir dir;
    ClockScope clock(std::make_shared<ManualClock>(QDateTime::fromMSecsSinceEpoch(1700000000123)));
    const QString path = dir.filePath(QStringLiteral("counter.json"));

    ASSERT_TRUE(FileIO::writeAtomically(path, "garbage"));
    QString error;
    // JSON has no infinity. The encoding must fail before the old file is touched, or that file
    // would be moved away for a save that never happens.
    EXPECT_FALSE(
        JsonFile::saveCompact(path, Counter{std::numeric_limits<double>::infinity()}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(FileIO::read(path).value(), QByteArray("garbage")); // untouched

    // A readable file larger than the cap counts as unreadable as well.
    ASSERT_TRUE(JsonFile::saveCompact(path, Counter{1}, nullptr, 6));
    EXPECT_EQ(FileIO::read(path + QStringLiteral(".unreadable-1700000000123")).value(),
              QByteArray("garbage"));
    ASSERT_TRUE(FileIO::writeAtomically(path, R"({"n":12345})"));
    // The old file has 11 bytes, so the cap of 8 makes it unreadable although it would decode.
    ASSERT_TRUE(JsonFile::saveCompact(path, Counter{2}, nullptr, 8));
    EXPECT_EQ(FileIO::read(path).value(), QByteArray(R"({"n":2})"));
    // The clock hasn't moved and the first name is taken, so the second file gets -1 appended.
    EXPECT_TRUE(QFileInfo::exists(path + QStringLiteral(".unreadable-1700000000123-1")));
}

TEST(JsonFileTest, AFileWrittenOrDecodedHereIsReplacedUnreadAndAChangedOneIsCheckedAgain) {
    QTemporaryDir dir;
    ClockScope clock(std::make_shared<ManualClock>(QDateTime::fromMSecsSinceEpoch(1700000000123)));
    const QString path = dir.filePath(QStringLiteral("counter.json"));
    int checks = 0;
    const auto write = [&](const QByteArray& bytes) {
        // The callback runs when the old bytes have to be judged, so the counter shows how often
        // that happened.
        return JsonFile::writeKeepingUnreadable(path, bytes, [&](const QByteArray& old) {
            ++checks;
            return JsonFile::decode<Counter>(old).has_value();
        });
    };
    ASSERT_TRUE(write(R"({"n":1})"));
    ASSERT_TRUE(write(R"({"n":2})"));
    EXPECT_EQ(checks, 0); // nothing there, then the file written here

    // Written by another writer, then loaded and decoded here.
    ASSERT_TRUE(FileIO::writeAtomically(path, R"({"n":5})"));
    // This load is what makes the foreign file known; without it the next write would have to
    // check the bytes, as the last case shows.
    EXPECT_EQ(JsonFile::load<Counter>(path, 1024), Counter{5});
    ASSERT_TRUE(write(R"({"n":2})"));
    EXPECT_EQ(checks, 0);

    // Changed by another writer since: read and checked again, and set aside
    // when it does not decode.
    ASSERT_TRUE(FileIO::writeAtomically(path, "garbage"));
    ASSERT_TRUE(write(R"({"n":3})"));
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(FileIO::read(path + QStringLiteral(".unreadable-1700000000123")).value(),
              QByteArray("garbage"));
    EXPECT_EQ(FileIO::read(path).value(), QByteArray(R"({"n":3})"));
}
