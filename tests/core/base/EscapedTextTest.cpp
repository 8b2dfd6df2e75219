/*
 * Checks with a table of inputs and expected texts that control characters and the two Unicode
 * line separators turn into visible escapes while other text passes unchanged.
 */
#include "core/base/EscapedText.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(EscapedTextTest, ControlCharactersBecomeEscapesAndTheRestStays) {
    // A backslash is doubled too, so a real backslash followed by n can't be confused with an
    // escaped line feed. U+00A0 lies just past the control range and stays.
    const struct {
        QString text;
        QString escaped;
    } cases[] = {
        {QStringLiteral("Safari"), QStringLiteral("Safari")},
        {QStringLiteral("Notes → ✓ 🚀 Ünïcödé"), QStringLiteral("Notes → ✓ 🚀 Ünïcödé")},
        {QStringLiteral("a\nb\rc\td"), QStringLiteral("a\\nb\\rc\\td")},
        {QStringLiteral("C:\\n"), QStringLiteral("C:\\\\n")},
        {QString(QChar(0)) + QChar(0x1B) + QChar(0x7F), QStringLiteral("\\u0000\\u001b\\u007f")},
        {QString(QChar(0x85)) + QChar(0x9F) + QChar(0xA0),
         QStringLiteral("\\u0085\\u009f") + QChar(0xA0)},
        {QString(QChar(0x2028)) + QChar(0x2029), QStringLiteral("\\u2028\\u2029")},
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text::escapedControls(c.text), c.escaped) << c.text.toStdString();
}

} // namespace
} // namespace velmora
