/*
 * Checks the two-letter hints given to grid positions by index.
 */
#include "core/grid/LetterHints.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

using namespace velmora;

TEST(LetterHintsTest, HintsByIndex) {
    // Index 27 is 1 × 26 + 1, so both letters are the second one, S. Index 676 wraps to "AA", and
    // a negative index gives no hint.
    const struct {
        int index;
        const char* hint;
    } cases[] = {
        {0, "AA"},  {1, "AS"},   {8, "AL"},   {9, "AQ"},   {25, "AM"}, {26, "SA"},
        {27, "SS"}, {675, "MM"}, {676, "AA"}, {677, "AS"}, {-1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(LetterHints::hint(c.index), QString::fromLatin1(c.hint));
    }
    // 676 distinct hints before they repeat.
    std::set<QString> seen;
    for (int i = 0; i < 676; ++i)
        seen.insert(LetterHints::hint(i));
    EXPECT_EQ(seen.size(), 676u);
    EXPECT_EQ(LetterHints::hint(std::numeric_limits<int>::max()).size(), 2);
}
