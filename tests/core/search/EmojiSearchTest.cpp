/*
 * Checks the emoji table and the name search on top of it through two calls: all() gives the full
 * ordered table, and search() takes a typed query and a limit. The table test walks the entries
 * against ICU's character properties, so what counts as an emoji follows the ICU data in use. The
 * search tests pin which emoji comes first, how hits are ordered and where in a name a query may
 * match.
 */
#include "core/search/EmojiSearch.h"

#include <unicode/uchar.h>

#include <QList>

#include <algorithm>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

QString scalar(char32_t c) {
    return QString::fromUcs4(&c, 1);
}

std::vector<QString> emojis(const std::vector<EmojiSearch::Hit>& hits) {
    std::vector<QString> out;
    for (const auto& h : hits)
        out.push_back(h.emoji);
    return out;
}

} // namespace

TEST(EmojiSearchTest, AllFollowsTheRangesInOrder) {
    const auto& all = EmojiSearch::all();
    ASSERT_GT(all.size(), 1000u);
    EXPECT_EQ(all.front(), (EmojiSearch::Hit{scalar(0x1F300), QStringLiteral("cyclone")}));
    // The four ranges in their order, each ascending, every entry an emoji
    // scalar with its lower-cased name; one shown as text by default asks
    // for its emoji form with U+FE0F.
    const std::pair<char32_t, char32_t> ranges[] = {
        {0x1F300, 0x1FAFF}, {0x2600, 0x27BF}, {0x2300, 0x23FF}, {0x2B00, 0x2BFF}};
    std::size_t range = 0;
    char32_t previous = 0;
    for (const auto& hit : all) {
        // toUcs4 joins surrogate pairs, so one entry is one scalar; value(0) yields 0 for an empty
        // string instead of reading out of range.
        const QList<uint> scalars = hit.emoji.toUcs4();
        const char32_t c = scalars.value(0);
        const bool textByDefault =
            !u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_EMOJI_PRESENTATION);
        // U+2764 must come as two scalars and U+1F680 as one. This has to stop the test on
        // failure, since scalars[1] is read next.
        ASSERT_EQ(scalars.size(), textByDefault ? 2 : 1);
        if (textByDefault) {
            EXPECT_EQ(scalars[1], 0xFE0Fu);
        }
        // The range index moves forward only. U+2600 after the U+1FAxx entries leaves range 0 and
        // enters range 1, and previous goes back to 0 because the new range starts at a lower
        // value. An entry that belongs to an earlier range pushes the index to 4 and fails below.
        while (range < 4 && !(c >= ranges[range].first && c <= ranges[range].second)) {
            ++range;
            previous = 0;
        }
        ASSERT_LT(range, 4u) << "U+" << std::hex << static_cast<unsigned>(c);
        EXPECT_GT(c, previous);
        previous = c;
        EXPECT_TRUE(u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_EMOJI));
        EXPECT_FALSE(hit.name.isEmpty());
        EXPECT_EQ(hit.name, hit.name.toLower());
    }
    EXPECT_EQ(range, 3u); // the last entries come from U+2B00...U+2BFF
}

TEST(EmojiSearchTest, OrdersWholeWordsThenShorterNames) {
    const QString rocket = scalar(0x1F680);
    const QString rock = scalar(0x1FAA8);
    const QString cat = scalar(0x1F408);
    const QString catFace = scalar(0x1F431);

    for (const char* query : {":rocket", "rocket", "ROCKET:", " :rocket: "}) {
        SCOPED_TRACE(query);
        const auto hits = EmojiSearch::search(QString::fromLatin1(query), 24);
        ASSERT_FALSE(hits.empty());
        EXPECT_EQ(hits.front(), (EmojiSearch::Hit{rocket, QStringLiteral("rocket")}));
        // The whole list must match, not just its head: colons, case and outer spaces make no
        // difference to the result.
        EXPECT_EQ(hits, EmojiSearch::search(QStringLiteral(":rocket"), 24));
    }

    // "rock" is the whole name of one emoji but just the start of the word "rocket", so the whole
    // word wins.
    const auto rockHits = emojis(EmojiSearch::search(QStringLiteral(":rock"), 24));
    ASSERT_GE(rockHits.size(), 2u);
    EXPECT_EQ(rockHits[0], rock);
    EXPECT_EQ(rockHits[1], rocket);

    // Both names hold "cat" as a whole word, so the shorter one goes first. The loop then requires
    // that name lengths do not fall anywhere in the returned hits.
    const auto catHits = EmojiSearch::search(QStringLiteral(":cat"), 24);
    ASSERT_GE(catHits.size(), 3u);
    EXPECT_EQ(catHits[0].emoji, cat);
    EXPECT_EQ(catHits[1].emoji, catFace);
    for (std::size_t i = 1; i < catHits.size(); ++i)
        EXPECT_LE(catHits[i - 1].name.size(), catHits[i].name.size());

    const auto catFaceHits = EmojiSearch::search(QStringLiteral(":cat face"), 24);
    ASSERT_FALSE(catFaceHits.empty());
    EXPECT_EQ(catFaceHits.front().emoji, catFace);
    for (const auto& hit : catFaceHits) {
        EXPECT_NE(hit.emoji, cat);
        EXPECT_TRUE(hit.name.contains(QStringLiteral("face")));
    }
}

// Emoji shown as text by default are found too, by the name people know
// them by: the red heart comes first for "heart", not the suits or the
// other colours.
TEST(EmojiSearchTest, EmojiShownAsTextByDefaultAreFoundByTheirCommonNames) {
    const QString redHeart = QString::fromUcs4(U"\u2764\uFE0F");
    struct Case {
        const char* query;
        QString first;
        const char* name;
    };
    for (const Case& c : {
             Case{":heart", redHeart, "red heart"},
             Case{":red heart", redHeart, "red heart"},
             Case{":gear", QString::fromUcs4(U"\u2699\uFE0F"), "gear"},
             Case{":pencil", QString::fromUcs4(U"\u270F\uFE0F"), "pencil"},
             Case{":sun", QString::fromUcs4(U"\u2600\uFE0F"), "sun"},
         }) {
        SCOPED_TRACE(c.query);
        const auto hits = EmojiSearch::search(QString::fromLatin1(c.query), 24);
        ASSERT_FALSE(hits.empty());
        // Unicode's own name for U+2764 is "heavy black heart", so "red heart" cannot come from
        // the character name alone.
        EXPECT_EQ(hits.front(), (EmojiSearch::Hit{c.first, QString::fromLatin1(c.name)}));
    }
    // The black heart is U+1F5A4; the red one is not found as "black".
    for (const auto& hit : EmojiSearch::search(QStringLiteral(":black heart"), 24))
        EXPECT_NE(hit.emoji, redHeart);
    // Heart-eyes is one of the hearts.
    const auto hearts = emojis(EmojiSearch::search(QStringLiteral(":heart"), 1000));
    // The limit of 1000 keeps the cut from hiding a hit that ranks low; its position does not
    // matter here.
    EXPECT_NE(std::find(hearts.begin(), hearts.end(), scalar(0x1F60D)), hearts.end());
}

TEST(EmojiSearchTest, EmptyQueriesLimitsAndMisses) {
    const auto& all = EmojiSearch::all();
    const auto first = EmojiSearch::search(QStringLiteral(":"), 24);
    ASSERT_EQ(first.size(), 24u);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), all.begin()));
    EXPECT_EQ(EmojiSearch::search(QStringLiteral("  "), 3).size(), 3u);
    EXPECT_TRUE(EmojiSearch::search(QStringLiteral(":xyzzy"), 24).empty());
    EXPECT_TRUE(EmojiSearch::search(QStringLiteral(":rocket"), 0).empty());
    // A negative limit acts like zero, even for a query that would otherwise return the start of
    // the table.
    EXPECT_TRUE(EmojiSearch::search(QStringLiteral(":"), -1).empty());
    EXPECT_EQ(EmojiSearch::search(QStringLiteral(":face"), 5).size(), 5u);
    // Word starts only.
    for (const auto& hit : EmojiSearch::search(QStringLiteral(":ocket"), 1000))
        EXPECT_NE(hit.emoji, scalar(0x1F680));
}
