/*
 * Runs a table of texts through the hex colour parser and compares the result, which is a colour
 * with channels from 0 to 1 or nothing.
 */
#include "core/base/HexColor.h"

#include <gtest/gtest.h>

using namespace velmora;

TEST(HexColorTest, ParsesSixHexDigits) {
    // Each pair of digits is divided by 255: 0E is 14, 9E is 158 and 99 is 153.
    const HexColor teal{14 / 255.0, 158 / 255.0, 153 / 255.0};
    // The signed rows behave as one number of six characters: +0E9E9 equals 00E9E9, so red is 0,
    // and -00000 is zero, but -00001 is negative and refused. Tabs and spaces around the text are
    // dropped, line feeds aren't.
    const struct {
        QString text;
        std::optional<HexColor> color;
    } cases[] = {
        {QStringLiteral("#0E9E99"), teal},
        {QStringLiteral("0E9E99"), teal},
        {QStringLiteral("#0e9e99"), teal},
        {QStringLiteral("  #0E9E99\t"), teal},
        {QStringLiteral("\u00A0#0E9E99\u3000"), teal}, // other space separators too
        {QStringLiteral("#000000"), HexColor{0, 0, 0}},
        {QStringLiteral("FFFFFF"), HexColor{1, 1, 1}},
        {QStringLiteral("+0E9E9"), HexColor{0, 0xE9 / 255.0, 0xE9 / 255.0}},
        {QStringLiteral("-00000"), HexColor{0, 0, 0}},
        {QStringLiteral("#0E9E99\n"), std::nullopt},
        {QStringLiteral("\n#0E9E99"), std::nullopt},
        {QStringLiteral("#FFF"), std::nullopt},
        {QStringLiteral("#FF00FF00"), std::nullopt},
        {QStringLiteral("##0E9E99"), std::nullopt},
        {QStringLiteral("# 0E9E99"), std::nullopt},
        {QStringLiteral("#0E9E9G"), std::nullopt},
        {QStringLiteral("-00001"), std::nullopt},
        {QStringLiteral("+-0000"), std::nullopt},
        {QStringLiteral("0x0E9E"), std::nullopt},
        {QStringLiteral("０Ｅ９Ｅ９９"), std::nullopt}, // full-width digits are not hex digits
        {QString(), std::nullopt},
        {QStringLiteral("#"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(HexColor::fromHex(c.text), c.color);
    }
}
