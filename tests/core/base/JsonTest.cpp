#include "core/base/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace velmora;

TEST(JsonTest, PrettyEncoderSortsKeysAndIndentsTwoSpaces) {
    const QJsonObject o{{QStringLiteral("tiles"), QJsonArray{}},
                        {QStringLiteral("hidden"), QJsonArray{QStringLiteral("a")}},
                        {QStringLiteral("icons"), QJsonObject{}},
                        {QStringLiteral("n"), 2.5}};
    EXPECT_EQ(Json::encodePretty(o).value(),
              QByteArray("{\n  \"hidden\" : [\n    \"a\"\n  ],\n  \"icons\" : {},\n  \"n\" : 2.5,\n"
                         "  \"tiles\" : []\n}"));
    EXPECT_EQ(Json::encodeCompact(o).value(),
              QByteArray(R"({"hidden":["a"],"icons":{},"n":2.5,"tiles":[]})"));
}

TEST(JsonTest, EncodersRefuseNonFiniteNumbers) {
    const QJsonValue nan(std::numeric_limits<double>::quiet_NaN());
    const QJsonValue inf(std::numeric_limits<double>::infinity());
    EXPECT_FALSE(Json::encodePretty(QJsonArray{1, nan}).has_value());
    EXPECT_FALSE(Json::encodeCompact(QJsonObject{{QStringLiteral("x"), inf}}).has_value());
}

TEST(JsonTest, LargeIntegersKeepEveryDigit) {
    const qint64 max = std::numeric_limits<qint64>::max();
    const QJsonArray values{max, std::numeric_limits<qint64>::min(), qint64(9007199254740993)};
    const QByteArray text = Json::encodeCompact(values).value();
    EXPECT_EQ(text, QByteArray("[9223372036854775807,-9223372036854775808,9007199254740993]"));
    EXPECT_EQ(Json::parse(text).value().toArray().at(0).toInteger(), max);

    // The strict reader takes integers exactly and refuses fractions.
    const QJsonObject o =
        Json::parse(R"({"big":9223372036854775807,"odd":9007199254740993,"half":1.5,"whole":2.0})")
            .value()
            .toObject();
    EXPECT_EQ(Json::requireInteger(o, QStringLiteral("big"), nullptr), max);
    EXPECT_EQ(Json::requireInteger(o, QStringLiteral("odd"), nullptr), qint64(9007199254740993));
    EXPECT_EQ(Json::requireInteger(o, QStringLiteral("whole"), nullptr), 2);
    EXPECT_FALSE(Json::requireInteger(o, QStringLiteral("half"), nullptr).has_value());
    EXPECT_FALSE(Json::requireInteger(o, QStringLiteral("missing"), nullptr).has_value());
}

TEST(JsonTest, StringsEscapeControlCharactersAndKeepUnicode) {
    EXPECT_EQ(Json::encodeCompact(QStringLiteral("a\"b\\c\n\x01/é")).value(),
              QByteArray("\"a\\\"b\\\\c\\n\\u0001/\xc3\xa9\""));
    EXPECT_EQ(Json::encodeCompact(QJsonArray{3.0, -0.25, 1e21}).value(),
              QByteArray("[3,-0.25,1e+21]"));
    // Characters beyond U+FFFF are surrogate pairs in a QString; they must come
    // out as one four-byte UTF-8 sequence, not as two replacement marks.
    const QString emoji = QString::fromUtf8("\xf0\x9f\x93\x81 a\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd");
    EXPECT_EQ(Json::encodePretty(emoji).value(), "\"" + emoji.toUtf8() + "\"");
    EXPECT_EQ(Json::parse(Json::encodeCompact(emoji).value()).value().toString(), emoji);
    // Keys sort by code point: U+FF01 comes before U+1F600, although its
    // UTF-16 unit is larger than the emoji's leading surrogate.
    const QJsonObject keys{{QString::fromUtf8("\xf0\x9f\x98\x80"), 1},
                           {QString::fromUtf8("\xef\xbc\x81"), 2},
                           {QStringLiteral("b"), 3},
                           {QStringLiteral("a"), 4}};
    EXPECT_EQ(Json::encodeCompact(keys).value(),
              QByteArray("{\"a\":4,\"b\":3,\"\xef\xbc\x81\":2,\"\xf0\x9f\x98\x80\":1}"));
}

TEST(JsonTest, ParseRoundTripsAndReportsErrors) {
    EXPECT_EQ(Json::parse("\"x\"").value(), QJsonValue(QStringLiteral("x")));
    EXPECT_EQ(Json::parse(" 3 ").value(), QJsonValue(3));
    QString error;
    EXPECT_FALSE(Json::parse("{\"a\":", &error).has_value());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(Json::parse("").has_value());
    EXPECT_FALSE(Json::parse("1 2").has_value());
}

TEST(JsonTest, KeyedCaseNeedsExactlyOneKnownKey) {
    const QStringList cases{QStringLiteral("app"), QStringLiteral("folder")};
    struct Row {
        const char* name;
        QByteArray json;
        bool ok;
    };
    const Row rows[] = {
        {"one case", R"({"app":{"_0":"x"}})", true},
        {"one case and an unknown key", R"({"app":{"_0":"x"},"extra":1})", true},
        {"empty object", R"({})", false},
        {"two cases", R"({"app":{"_0":"x"},"folder":{"_0":{}}})", false},
        {"unknown case only", R"({"widget":{"_0":"x"}})", false},
    };
    for (const Row& row : rows) {
        QString error;
        const auto decoded = Json::decodeKeyedCase(Json::parse(row.json).value(), cases, &error);
        EXPECT_EQ(decoded.has_value(), row.ok) << row.name;
        if (!row.ok) {
            EXPECT_EQ(error, Json::kInvalidKeyCount) << row.name;
        }
    }
    const auto tile = Json::keyedCase(QStringLiteral("app"), QStringLiteral("com.apple.Safari"));
    EXPECT_EQ(Json::encodeCompact(tile).value(),
              QByteArray(R"({"app":{"_0":"com.apple.Safari"}})"));
    const auto decoded = Json::decodeKeyedCase(tile, cases).value();
    EXPECT_EQ(decoded.first, QStringLiteral("app"));
    EXPECT_EQ(Json::unlabelledPayload(decoded.second).value(),
              QJsonValue(QStringLiteral("com.apple.Safari")));
}

TEST(JsonTest, RequiredUuidTakesOnlyTheStandardForm) {
    struct Row {
        const char* name;
        QByteArray json;
        const char* error; ///< nullptr: reads
    };
    const Row rows[] = {
        {"upper case", R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF"})", nullptr},
        {"lower case", R"({"id":"6f9619ff-8b86-d011-b42d-00c04fc964ff"})", nullptr},
        {"braces", R"({"id":"{6F9619FF-8B86-D011-B42D-00C04FC964FF}"})",
         "Invalid UUID string: {6F9619FF-8B86-D011-B42D-00C04FC964FF}"},
        {"not one", R"({"id":"tomorrow"})", "Invalid UUID string: tomorrow"},
        {"a number", R"({"id":7})", ""},
        {"missing", R"({})", ""},
    };
    for (const Row& row : rows) {
        QString error;
        const auto id =
            Json::requireUuid(Json::parse(row.json)->toObject(), QStringLiteral("id"), &error);
        EXPECT_EQ(id.has_value(), row.error == nullptr) << row.name;
        if (!row.error)
            EXPECT_EQ(id, QUuid(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF")))
                << row.name;
        else if (*row.error)
            EXPECT_EQ(error, QString::fromUtf8(row.error)) << row.name;
        else
            EXPECT_FALSE(error.isEmpty()) << row.name; // the type mismatch
    }
}
