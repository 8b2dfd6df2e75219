/*
 * Pins two limits on text with rows on both sides of them. One counts UTF-8 bytes to decide
 * whether a text is too long; the other counts whole characters to cut a text for display.
 */
#include "core/base/InputLimits.h"

#include <gtest/gtest.h>

using namespace velmora;

TEST(InputLimitsTest, TextsAreMeasuredInBytesOfUtf8) {
    const QString emoji = QString::fromUtf8("\U0001F600"); // four bytes, two UTF-16 units
    // The limit is 4096 bytes, inclusive. 1365 letters of three bytes and one of a single byte
    // make 4096 and pass, while 1366 make 4098. The 1024 emoji also fill 4096 bytes, though they
    // are just 2048 UTF-16 units.
    const struct {
        const char* name;
        QString text;
        bool tooLong;
    } rows[] = {
        {"empty", QString(), false},
        {"4096 ASCII letters", QString(4096, QLatin1Char('a')), false},
        {"4097 ASCII letters", QString(4097, QLatin1Char('a')), true},
        {"2048 two-byte letters", QString(2048, QChar(0xE9)), false},
        {"2049 two-byte letters", QString(2049, QChar(0xE9)), true},
        {"1365 three-byte letters and one", QString(1365, QChar(0x20AC)) + 'a', false},
        {"1366 three-byte letters", QString(1366, QChar(0x20AC)), true},
        {"1024 emoji", emoji.repeated(1024), false},
        {"1024 emoji and one letter", emoji.repeated(1024) + 'a', true},
        {"a megabyte", QString(1 << 20, QLatin1Char('a')), true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(InputLimits::tooLong(row.text), row.tooLong) << row.name;
}

TEST(InputLimitsTest, EchoedTextsAreCutToWholeCharacters) {
    const QString accented = QStringLiteral("e\u0301"); // one character, two units
    // A cut text keeps 80 characters and gains an ellipsis. The accented row keeps 160 units,
    // where a cut by units would stop after 40 letters.
    const struct {
        const char* name;
        QString text;
        QString shown;
    } rows[] = {
        {"short", QStringLiteral("Writing"), QStringLiteral("Writing")},
        {"80 characters", QString(80, QLatin1Char('x')), QString(80, QLatin1Char('x'))},
        {"81 characters", QString(81, QLatin1Char('x')),
         QString(80, QLatin1Char('x')) + QChar(0x2026)},
        {"combining marks count with their letter", accented.repeated(81),
         accented.repeated(80) + QChar(0x2026)},
        {"120 KB", QString(120 * 1024, QLatin1Char('y')),
         QString(80, QLatin1Char('y')) + QChar(0x2026)},
    };
    for (const auto& row : rows)
        EXPECT_EQ(InputLimits::shortened(row.text), row.shown) << row.name;
}
