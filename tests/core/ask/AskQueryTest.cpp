/*
 * Checks which typed texts AskQuery::parse takes as a question and what text it returns. No value
 * means the text is no question, while an empty string means a question mark with nothing after
 * it.
 */
#include "core/ask/AskQuery.h"

#include <gtest/gtest.h>

using namespace velmora;

TEST(AskQueryTest, Parse) {
    struct Row {
        const char* text;
        std::optional<QString> expected;
    };
    // One leading mark, plain or full-width, is removed. Spaces and tabs around it and at the end
    // are trimmed, but line breaks are not: one before the mark makes the text no question, and
    // one after it stays in the result.
    const Row rows[] = {
        {"? writing mode", QStringLiteral("writing mode")},
        {"?writing", QStringLiteral("writing")},
        {"safari", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"  \uFF1F  plan my week  ", QStringLiteral("plan my week")},
        {"\t?\tcall\t", QStringLiteral("call")},
        {"\u00A0\u3000? deep work\u2009", QStringLiteral("deep work")},
        {"?", QString()},
        {"  ?  ", QString()},
        {"\uFF1F", QString()},
        {"?? word", QStringLiteral("? word")},
        {"\n? word", std::nullopt},
        {"\r\n?", std::nullopt},
        {"? two\nlines\n", QStringLiteral("two\nlines\n")},
        {"?\nword", QStringLiteral("\nword")},
        {"word ?", std::nullopt},
        {"\u00BF que", std::nullopt},     // inverted question mark
        {"\uFE56 small", std::nullopt},   // small question mark
        {"?\u0301 accent", std::nullopt}, // a question mark with a combining mark
    };
    for (const Row& r : rows) {
        EXPECT_EQ(AskQuery::parse(QString::fromUtf8(r.text)), r.expected)
            << "text: " << QString::fromUtf8(r.text).toStdString();
    }
}
