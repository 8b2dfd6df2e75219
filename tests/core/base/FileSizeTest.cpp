/*
 * Checks the wording and rounding of file sizes in decimal units, where 1 KB is 1000 bytes.
 */
#include "core/base/FileSize.h"

#include <gtest/gtest.h>

using namespace velmora;

TEST(FileSizeTest, TextsOfSizes) {
    // KB values are whole, so 1499 gives 1 KB and 1500 gives 2 KB, while MB keeps one decimal and
    // GB two.
    const struct {
        qint64 bytes;
        const char* text;
    } cases[] = {
        {-5, "Zero KB"},
        {0, "Zero KB"},
        {1, "1 byte"},
        {999, "999 bytes"},
        {1000, "1 KB"},
        {1499, "1 KB"},
        {1500, "2 KB"},
        {999'499, "999 KB"},
        {999'500, "1 MB"}, // rounds up into the next unit
        {4'500'000, "4.5 MB"},
        {12'000'000, "12 MB"},
        {1'234'567'890, "1.23 GB"},
        {2'500'000'000'000, "2.5 TB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileSize::text(c.bytes).toStdString(), c.text) << c.bytes;
}
