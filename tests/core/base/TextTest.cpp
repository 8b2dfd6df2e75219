#include "core/base/Text.h"
#include "core/base/Dates.h"
#include "core/base/Uuid.h"

#include <gtest/gtest.h>

using namespace velmora;

TEST(TextTest, LocalizedStandardOrderIgnoresCaseAndComparesNumbers) {
    QStringList names{QStringLiteral("app 10"), QStringLiteral("App 9"), QStringLiteral("banana"),
                      QStringLiteral("Apple")};
    Text::sortLocalizedStandard(names);
    EXPECT_EQ(names, (QStringList{QStringLiteral("App 9"), QStringLiteral("app 10"),
                                  QStringLiteral("Apple"), QStringLiteral("banana")}));
    EXPECT_EQ(Text::localizedStandardCompare(QStringLiteral("abc"), QStringLiteral("ABC")), 0);

    // Records sorted by a text member keep their order where texts tie.
    std::vector<std::pair<QString, int>> records{{"b", 0},     {"App 10", 1}, {"a", 2},
                                                 {"app 9", 3}, {"A", 4},      {"B", 5}};
    Text::sortLocalizedStandard(records, [](const auto& r) { return r.first; });
    std::vector<int> order;
    for (const auto& r : records)
        order.push_back(r.second);
    EXPECT_EQ(order, (std::vector<int>{2, 4, 3, 1, 0, 5}));
}

TEST(TextTest, CodePointOrderDiffersFromUtf16Order) {
    const QString astral = QString::fromUcs4(U"\U0001F600"); // surrogate pair D83D DE00
    const QString high = QString(QChar(0xFF21));             // U+FF21, above D83D in UTF-16
    EXPECT_LT(Text::compareCodePoints(high, astral), 0);
    EXPECT_GT(QString::compare(high, astral), 0);
    EXPECT_EQ(Text::compareCodePoints(QStringLiteral("ab"), QStringLiteral("ab")), 0);
    EXPECT_LT(Text::compareCodePoints(QStringLiteral("a"), QStringLiteral("ab")), 0);
}

TEST(TextTest, GraphemesCountUserCharacters) {
    const QString family = QString::fromUcs4(U"\U0001F468\u200D\U0001F469\u200D\U0001F467");
    const QString flagAndE = QString::fromUcs4(U"\U0001F1E9\U0001F1EAe\u0301");
    EXPECT_EQ(Text::graphemeCount(family), 1);
    EXPECT_EQ(Text::graphemeCount(flagAndE), 2);
    EXPECT_EQ(Text::graphemeCount(QString()), 0);
    EXPECT_EQ(Text::prefixGraphemes(flagAndE, 1), QString::fromUcs4(U"\U0001F1E9\U0001F1EA"));
    // A byte budget never splits a grapheme.
    EXPECT_EQ(Text::prefixUtf8Bytes(family + family, 20), family);
    EXPECT_EQ(Text::prefixUtf8Bytes(family, 10), QString());
}

TEST(TextTest, FoldIgnoresCaseDiacriticsAndWidth) {
    EXPECT_EQ(Text::fold(QStringLiteral("Café")), QStringLiteral("cafe"));
    EXPECT_EQ(Text::fold(QStringLiteral("ｓａｆａｒｉ")), QStringLiteral("safari"));
    EXPECT_EQ(Text::fold(QStringLiteral("ÅNGSTRÖM")), QStringLiteral("angstrom"));
    EXPECT_TRUE(Text::nfcEqual(QStringLiteral("e\u0301"), QStringLiteral("é")));
}

TEST(TextTest, GraphemeWalkAndTrimming) {
    const auto split = [](const QString& s) {
        QStringList pieces;
        Text::forEachGrapheme(s, [&](QStringView g) { pieces.append(g.toString()); });
        return pieces;
    };
    EXPECT_EQ(split(QStringLiteral("a\r\nb")),
              (QStringList{QStringLiteral("a"), QStringLiteral("\r\n"), QStringLiteral("b")}));
    EXPECT_EQ(split(QStringLiteral("e\u0301x")),
              (QStringList{QStringLiteral("e\u0301"), QStringLiteral("x")}));
    EXPECT_EQ(Text::firstCodePoint(QString::fromUcs4(U"\U0001F600!")), char32_t(0x1F600));

    EXPECT_EQ(Text::fold(QStringLiteral("MiXeD 42")), QStringLiteral("mixed 42"));
}

TEST(DatesTest, ReferenceDatesAndWeekdays) {
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    EXPECT_DOUBLE_EQ(Dates::secondsSince2001(reference), 0.0);
    EXPECT_DOUBLE_EQ(Dates::secondsSince1970(reference), 978307200.0);
    EXPECT_EQ(Dates::fromSecondsSince2001(1.5), reference.addMSecs(1500));
    EXPECT_EQ(Dates::fromSecondsSince1970(978307200.0), reference);
    EXPECT_EQ(Dates::weekday(QDate(2026, 12, 13)), 1); // a Sunday
    EXPECT_EQ(Dates::weekday(QDate(2026, 12, 19)), 7); // a Saturday
    const QTimeZone tokyo("Asia/Tokyo");
    const QDateTime lateUtc(QDate(2026, 12, 13), QTime(20, 30), QTimeZone::utc());
    EXPECT_EQ(Dates::day(lateUtc, tokyo), QDate(2026, 12, 14));
    EXPECT_EQ(Dates::minuteOfDay(lateUtc, tokyo), 5 * 60 + 30);
}

TEST(UuidTest, UpperCaseTextAndStrictParsing) {
    const auto id = parseUuid(QStringLiteral("3f2504e0-4f89-11d3-9a0c-0305e82c3301"));
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(uuidText(*id), QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301"));
    EXPECT_FALSE(parseUuid(QStringLiteral("{3f2504e0-4f89-11d3-9a0c-0305e82c3301}")).has_value());
    EXPECT_FALSE(parseUuid(QStringLiteral("not-a-uuid")).has_value());
    EXPECT_FALSE(parseUuid(QStringLiteral("3f2504e0-4f89-11d3-9a0c-0305e82c330g")).has_value());
}
