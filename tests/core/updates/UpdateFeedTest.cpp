/*
 * Checks the reading of a JSON manifest in which "latest" names an entry under "files" and that
 * entry holds the version. The lookup takes these steps in order, and a missing key or wrong type
 * at any of them must give nullopt. Malformed and very deeply nested input must end the same way.
 */
#include "core/updates/UpdateFeed.h"

#include <gtest/gtest.h>

using namespace velmora;

TEST(UpdateFeedTest, LatestVersion) {
    struct Row {
        const char* name;
        const char* manifest;
        std::optional<QString> expected;
    };
    // Several rows would succeed under a looser reading. With "latest" as the number 1, a file
    // keyed "1" is present, so converting the number to text would find it. An empty version is
    // still a result: QString() compares equal to an empty string but not to nullopt.
    const Row rows[] = {
        {"named entry",
         R"({"latest":"mac","files":{"mac":{"version":"2.1","size":3},"old":{"version":"9"}}})",
         QStringLiteral("2.1")},
        {"extra keys ignored",
         R"({"x":[1],"latest":"a","files":{"a":{"version":"1.0","notes":{}}}})",
         QStringLiteral("1.0")},
        {"empty version string", R"({"latest":"a","files":{"a":{"version":""}}})", QString()},
        {"latest missing", R"({"files":{"a":{"version":"1"}}})", std::nullopt},
        {"latest not a string", R"({"latest":1,"files":{"1":{"version":"1"}}})", std::nullopt},
        {"latest is never the version", R"({"latest":"3.0","files":{}})", std::nullopt},
        {"files missing", R"({"latest":"a"})", std::nullopt},
        {"files an array", R"({"latest":"a","files":[{"version":"1"}]})", std::nullopt},
        {"no such entry", R"({"latest":"b","files":{"a":{"version":"1"}}})", std::nullopt},
        {"entry not an object", R"({"latest":"a","files":{"a":"1.0"}})", std::nullopt},
        {"version a number", R"({"latest":"a","files":{"a":{"version":2.1}}})", std::nullopt},
        {"version null", R"({"latest":"a","files":{"a":{"version":null}}})", std::nullopt},
        {"top-level array", R"([{"latest":"a","files":{"a":{"version":"1"}}}])", std::nullopt},
        {"top-level string", R"("1.0")", std::nullopt},
        {"invalid JSON", R"({"latest":"a","files":{"a":{"version":"1"}})", std::nullopt},
        {"two values", R"({"latest":"a"}],[{})", std::nullopt},
        {"empty", "", std::nullopt},
        {"not UTF-8", "\xff\xfe{\x80}", std::nullopt},
    };
    for (const Row& r : rows)
        EXPECT_EQ(UpdateFeed::latestVersion(QByteArray(r.manifest)), r.expected) << r.name;
}

TEST(UpdateFeedTest, DeepNestingIsRejectedWithoutCrashing) {
    // The brackets balance, so depth and not syntax is what strains the parser here.
    const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
    EXPECT_EQ(UpdateFeed::latestVersion(deep), std::nullopt);
}
