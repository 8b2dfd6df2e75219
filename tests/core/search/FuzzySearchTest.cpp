/*
 * Pins the exact scores of the fuzzy name matcher and the order built on them. score() grades one
 * query against one name, from 1000 for an exact match down to no value for no match;
 * camelInitials, subsequenceGaps and editDistanceAtMostOne are tested on their own as its building
 * blocks. rank() sorts a list by that score, and NameList must give the same order from names
 * prepared in advance. Changing a tier or penalty shifts both the numbers here and the ranking
 * tests.
 */
#include "core/search/FuzzySearch.h"

#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace velmora;

namespace {

// Five scalars joined by U+200D show as one character. The two families differ in the last person
// only, so a comparison by scalar would find a long common start.
const QString kFamily = QString::fromUcs4(U"\U0001F468\u200D\U0001F469\u200D\U0001F467");
const QString kOtherFamily = QString::fromUcs4(U"\U0001F468\u200D\U0001F469\u200D\U0001F466");

struct ScoreCase {
    const char* label;
    QString query;
    QString name;
    // No value means no match, which differs from 0, the score of a blank query that accepts any
    // name.
    std::optional<int> expected;
};

} // namespace

// The upper tiers in numbers: exact is 1000. A prefix is 900 less the characters left over, at
// most 99: "saf" in "Safari" leaves 3, so 897, while 119 left over still give 801. A word prefix
// is 800 less the length of the whole name: "Visual Studio Code" has 18 characters, so 782.
// Initials give a flat 700, and "vscv" fits because the word initials "vsc" may be followed by the
// camel initials "vsc".
TEST(FuzzySearchTest, ScoreTiers) {
    // The lower tiers: a substring is 600 less the name's length, so "erm" in "iTerm" gives 595. A
    // subsequence is 400 less 10 for each skipped character, so "grome" in "Google Chrome" skips 8
    // and gives 320. One typing error gives 300, measured against the start of the name or of a
    // later word. Lengths count visible characters: "ab" leaves one over in "Ab" plus the family,
    // hence 899.
    const std::vector<ScoreCase> cases = {
        {"blank query, any name", QStringLiteral(" \t "), QStringLiteral("Safari"), 0},
        {"empty query, empty name", QString(), QString(), 0},
        {"query against blank name", QStringLiteral("s"), QStringLiteral("  "), std::nullopt},
        {"exact, upper case", QStringLiteral("SAFARI"), QStringLiteral("Safari"), 1000},
        {"exact, full width", QStringLiteral("ｓａｆａｒｉ"), QStringLiteral("Safari"), 1000},
        {"exact, lower case", QStringLiteral("safari"), QStringLiteral("Safari"), 1000},
        {"exact, diacritic", QStringLiteral("cafe"), QStringLiteral("Café"), 1000},
        {"exact after trimming wide spaces", QStringLiteral("\u3000safari\u00A0"),
         QStringLiteral("Safari"), 1000},
        {"exact after trimming tabs", QStringLiteral("\tsafari "), QStringLiteral(" Safari\t"),
         1000},
        {"prefix", QStringLiteral("saf"), QStringLiteral("Safari"), 897},
        {"prefix penalty capped at 99", QStringLiteral("a"), QString(120, QLatin1Char('a')), 801},
        {"word prefix", QStringLiteral("code"), QStringLiteral("Visual Studio Code"), 782},
        {"one letter word prefix", QStringLiteral("s"), QStringLiteral("Visual Studio Code"), 782},
        {"word prefix after hyphen", QStringLiteral("pro"), QStringLiteral("Final-Pro"), 791},
        {"word prefix after underscore", QStringLiteral("two"), QStringLiteral("one_two"), 793},
        {"query longer than the word", QStringLiteral("studio cod"),
         QStringLiteral("Visual Studio Code"), 582},
        {"word initials", QStringLiteral("vs"), QStringLiteral("Visual Studio Code"), 700},
        {"all word initials", QStringLiteral("vsc"), QStringLiteral("Visual Studio Code"), 700},
        {"word then camel initials", QStringLiteral("vscv"), QStringLiteral("Visual Studio Code"),
         700},
        {"camel initials alone", QStringLiteral("ps"), QStringLiteral("PhpStorm"), 700},
        {"substring", QStringLiteral("erm"), QStringLiteral("iTerm"), 595},
        {"subsequence, one skipped", QStringLiteral("safri"), QStringLiteral("Safari"), 390},
        {"subsequence, eight skipped", QStringLiteral("grome"), QStringLiteral("Google Chrome"),
         320},
        {"substitution", QStringLiteral("safati"), QStringLiteral("Safari"), 300},
        {"swap", QStringLiteral("sfaari"), QStringLiteral("Safari"), 300},
        {"swap within a later word", QStringLiteral("crhome"), QStringLiteral("Google Chrome"),
         300},
        {"edit against the shorter prefix", QStringLiteral("adobx"),
         QStringLiteral("Adobe Photoshop"), 300},
        {"deletion", QStringLiteral("safaari"), QStringLiteral("Safari"), 300},
        {"short query, no subsequence", QStringLiteral("xyz"), QStringLiteral("Safari"),
         std::nullopt},
        {"two edits", QStringLiteral("sxfxri"), QStringLiteral("Safari"), std::nullopt},
        {"emoji is one character", QStringLiteral("ab"), QStringLiteral("Ab") + kFamily, 899},
        {"emoji sequences compared whole", QStringLiteral("a") + kOtherFamily,
         QStringLiteral("a") + kFamily, std::nullopt},
        {"emoji sequence equal", QStringLiteral("a") + kFamily, QStringLiteral("A") + kFamily,
         1000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FuzzySearch::score(c.query, c.name), c.expected) << c.label;
}

TEST(FuzzySearchTest, SubsequenceScoreBottomsOutAtOneHundred) {
    // Ten skipped characters meet the typing-error score; forty hit the floor.
    EXPECT_EQ(FuzzySearch::score(QStringLiteral("az"), QStringLiteral("a1234567890z")), 300);
    // 400 less 10 times 40 would be 0; the floor lifts it to 100, so a match this loose still
    // counts as one.
    EXPECT_EQ(FuzzySearch::score(QStringLiteral("az"),
                                 QStringLiteral("a") + QString(40, u'1') + QStringLiteral("z")),
              100);
}

TEST(FuzzySearchTest, CamelInitials) {
    // The first letter counts even in lower case ("iTerm" gives "it"), a run of capitals counts
    // once ("OBS" gives "o"), diacritics are folded, and a digit gives nothing, so "3D" starts
    // with "d".
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("Visual Studio Code"), QStringLiteral("vsc")},
        {QStringLiteral("iTerm"), QStringLiteral("it")},
        {QStringLiteral("OBS Studio"), QStringLiteral("os")},
        {QStringLiteral("PhpStorm"), QStringLiteral("ps")},
        {QStringLiteral("Élan Vital"), QStringLiteral("ev")},
        {QStringLiteral("3D Builder"), QStringLiteral("db")},
        {QString(), QString()},
    };
    for (const auto& [name, initials] : cases)
        EXPECT_EQ(FuzzySearch::camelInitials(name), initials) << name.toStdString();
}

TEST(FuzzySearchTest, SubsequenceGapsAndEditDistance) {
    EXPECT_EQ(FuzzySearch::subsequenceGaps(QString(), QStringLiteral("abc")), 0);
    // Only gaps between matched characters count: the "x" before "a" is free, while "b" and "x"
    // before "c" make 2.
    EXPECT_EQ(FuzzySearch::subsequenceGaps(QStringLiteral("ac"), QStringLiteral("xabxc")), 2);
    EXPECT_EQ(FuzzySearch::subsequenceGaps(QStringLiteral("ca"), QStringLiteral("abc")),
              std::nullopt);
    // Compared as given: no folding in the helpers.
    EXPECT_EQ(FuzzySearch::subsequenceGaps(QStringLiteral("A"), QStringLiteral("a")), std::nullopt);

    struct EditCase {
        const char* a;
        const char* b;
        bool expected;
    };
    // Swapping two neighbours is one edit, so "abc" and "bac" pass, but "bca" needs two. The pair
    // "abc" and "ab" is also tried the other way round, since either side may be the longer one.
    const std::vector<EditCase> cases = {
        {"abc", "abc", true},   {"abc", "abd", true},    {"abc", "ab", true}, {"ab", "abc", true},
        {"abc", "bac", true},   {"abcd", "acbd", true},  {"abc", "a", false}, {"abc", "bca", false},
        {"abcd", "abdc", true}, {"abcd", "xbcy", false}, {"", "a", true},     {"", "", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            FuzzySearch::editDistanceAtMostOne(QString::fromUtf8(c.a), QString::fromUtf8(c.b)),
            c.expected)
            << c.a << " / " << c.b;
}

TEST(FuzzySearchTest, RankOrdersByScoreAndKeepsInputOrderForTies) {
    const auto identity = [](const QString& s) { return s; };
    // "Notes" is a prefix match with one character over (899), "Keynote" holds the query as a
    // substring (593), and "Notion" is one typing error away at its start (300).
    EXPECT_EQ(FuzzySearch::rank(QStringList{QStringLiteral("Notion"), QStringLiteral("Keynote"),
                                            QStringLiteral("Notes")},
                                QStringLiteral("note"), identity),
              (QStringList{QStringLiteral("Notes"), QStringLiteral("Keynote"),
                           QStringLiteral("Notion")}));
    // Both names score 898. The same pair is ranked in both input orders, so sorting ties by
    // alphabet would fail one of the two checks.
    EXPECT_EQ(FuzzySearch::rank(QStringList{QStringLiteral("Maps"), QStringLiteral("Mail")},
                                QStringLiteral("ma"), identity),
              (QStringList{QStringLiteral("Maps"), QStringLiteral("Mail")}));
    EXPECT_EQ(FuzzySearch::rank(QStringList{QStringLiteral("Mail"), QStringLiteral("Maps")},
                                QStringLiteral("ma"), identity),
              (QStringList{QStringLiteral("Mail"), QStringLiteral("Maps")}));

    // A blank query gives every item back unchanged, even ones that match nothing.
    const QStringList items{QStringLiteral("b"), QString(), QStringLiteral("a")};
    EXPECT_EQ(FuzzySearch::rank(items, QStringLiteral(" \t\u00A0"), identity), items);
    // With a query that is not blank, items without a match are dropped instead of moved to the
    // end.
    EXPECT_TRUE(FuzzySearch::rank(items, QStringLiteral("zzz"), identity).isEmpty());
}

TEST(FuzzySearchTest, RankCallsNameOncePerItem) {
    struct App {
        QString bundleID;
        QString name;
    };
    const std::vector<App> apps = {{QStringLiteral("com.a"), QStringLiteral("Chrome")},
                                   {QStringLiteral("com.b"), QStringLiteral("Calendar")},
                                   {QStringLiteral("com.c"), QStringLiteral("Chess")}};
    // Three items must cost three calls, so the sort has to work on stored scores and not ask for
    // names again.
    int calls = 0;
    const auto ranked = FuzzySearch::rank(apps, QStringLiteral("ch"), [&](const App& app) {
        ++calls;
        return app.name;
    });
    EXPECT_EQ(calls, 3);
    // "Calendar" is gone although "ca" is one substitution away from "ch": a query this short gets
    // no typing-error match. The size must be right before the two elements are read.
    ASSERT_EQ(ranked.size(), 2u);
    EXPECT_EQ(ranked[0].bundleID, QStringLiteral("com.c")); // 897 beats Chrome's 896
    EXPECT_EQ(ranked[1].bundleID, QStringLiteral("com.a"));
}

TEST(FuzzySearchTest, PreparedListRanksLikeRank) {
    const QStringList names = {
        QStringLiteral("Safari"),
        QStringLiteral("Google Chrome"),
        QStringLiteral("Visual Studio Code"),
        QStringLiteral("Notes"),
        QStringLiteral("Keynote"),
        QStringLiteral("Notion"),
        QStringLiteral("Maps"),
        QStringLiteral("Mail"),
        QStringLiteral("Café Mocha"),
        QStringLiteral("ＷｉｄｅＡｐｐ"),
        QStringLiteral("iTerm"),
        QString(),
        QStringLiteral("Adobe Photoshop"),
        QStringLiteral("PhpStorm"),
        QStringLiteral("Ab") + kFamily,
    };
    // Built once and then asked every query below, so one search must leave nothing behind that
    // changes the next.
    const FuzzySearch::NameList list(names);
    // Between them the queries reach prefix, initials, substring and typing-error matches,
    // full-width and accented names, a blank query that keeps the empty name, and letters that no
    // name holds.
    const QStringList queries = {
        QStringLiteral("saf"), QStringLiteral("note"),  QStringLiteral("ma"),
        QStringLiteral("vsc"), QStringLiteral("cafe"),  QStringLiteral("wide"),
        QStringLiteral("o"),   QStringLiteral("adobx"), QStringLiteral("ps"),
        QStringLiteral(" "),   QStringLiteral("zq"),    QStringLiteral("ab") + kFamily};
    for (const QString& query : queries) {
        const QStringList expected =
            FuzzySearch::rank(names, query, [](const QString& s) { return s; });
        QStringList got;
        // The list returns positions in the original names, not strings, so names must keep its
        // order for them to stay valid.
        for (const qsizetype position : list.rank(query))
            got.append(names[position]);
        EXPECT_EQ(got, expected) << query.toStdString();
    }
}
