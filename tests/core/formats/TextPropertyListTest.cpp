/*
 * Checks the reader of the old text form of property lists, whose values are strings, data, lists
 * and dictionaries. Tables of inputs go to TextPropertyList::parse, and the accepted and malformed
 * ones also to PropertyList::parse, which must reach the same verdict because it hands this form
 * over. Refusals are compared by their full message, line number included. The depth and size caps
 * are the ones PropertyList declares.
 */
#include "core/formats/TextPropertyList.h"

#include "core/formats/PropertyList.h"

#include <QVariantList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <utility>

using namespace velmora;

namespace {

// Stops at the first null byte, so the row whose value holds a null character builds its string by
// hand instead.
QVariant s(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

TEST(TextPropertyListTest, ReadsEveryValueForm) {
    // Octal 101 is 65, `A`, and octal 351 is 233, `é`. The pair D83D DE00 joins into 1F600: 10000
    // + 3D × 400 + 200, all in hex. Words that look like numbers stay strings, as the repeated key
    // shows by yielding the text 2.
    const struct {
        const char* label;
        QByteArray input;
        QVariant expected;
    } rows[] = {
        {"unquoted word", "com.example.App_1$+/:-", s("com.example.App_1$+/:-")},
        {"quoted with spaces", "\"Two words\"", s("Two words")},
        {"single quotes", "'it\"s'", s("it\"s")},
        {"escapes", R"("a\tb\nc\\d\"e\'f\a\b\f\r\v")", s("a\tb\nc\\d\"e'f\a\b\f\r\v")},
        {"octal and unicode escapes", R"("\101\0\351 \U00e9\U263A")",
         QVariant(QStringLiteral("A") + QChar(0) + QStringLiteral("é é☺"))},
        {"surrogate pair", R"("\Ud83d\Ude00")", s("😀")},
        {"other escaped character stands for itself", R"("\q")", s("q")},
        {"UTF-8 text and a byte order mark", "\xEF\xBB\xBF\"Größe\"", s("Größe")},
        {"empty string", "\"\"", s("")},
        {"data", "<0fbd 77\n0A>", QVariant(QByteArray("\x0f\xbd\x77\x0a"))},
        {"empty data", "<>", QVariant(QByteArray())},
        {"empty list", "()", QVariant(QVariantList{})},
        {"list with a trailing comma", "( a, \"b c\", )", QVariant(QVariantList{s("a"), s("b c")})},
        {"empty dictionary", "{}", QVariant(QVariantMap{})},
        {"nested", "{ apps = (a, {x = <01>;}); \"n k\" = v; }",
         QVariant(
             QVariantMap{{"apps", QVariantList{s("a"), QVariantMap{{"x", QByteArray("\x01")}}}},
                         {"n k", s("v")}})},
        {"repeated key keeps the last value", "{ k = 1; k = 2; }",
         QVariant(QVariantMap{{"k", "2"}})},
        {"comments and white space", "// head\n( a /* one */, b ) /* tail */\n// end",
         QVariant(QVariantList{s("a"), s("b")})},
    };
    for (const auto& row : rows) {
        QString error;
        const auto value = TextPropertyList::parse(row.input, &error);
        ASSERT_TRUE(value.has_value()) << row.label << ": " << error.toStdString();
        EXPECT_EQ(*value, row.expected) << row.label;
        // The general reader hands the text form over.
        EXPECT_EQ(PropertyList::parse(row.input), row.expected) << row.label;
    }
}

TEST(TextPropertyListTest, RefusesMalformedInputWithTheLine) {
    const struct {
        const char* label;
        QByteArray input;
        const char* error;
    } rows[] = {
        {"empty", "", "The property list is empty."},
        {"only a comment", "  // nothing\n", "Line 2: A value is missing."},
        {"two values", "a b", "Line 1: Unexpected text after the value."},
        {"unclosed list", "(a,\nb", "Line 2: A list is not closed."},
        {"missing comma", "(a b)", "Line 1: Expected “,” or “)” in a list."},
        {"leading comma", "(, a)", "Line 1: Unexpected character “,”."},
        {"unclosed dictionary", "{ a = b;", "Line 1: A dictionary is not closed."},
        {"missing semicolon", "{ a = b }", "Line 1: Expected “;” after a value."},
        {"missing equals", "{ a b; }", "Line 1: Expected “=” after a key."},
        {"list as a key", "{ (a) = b; }", "Line 1: A dictionary key must be a string."},
        {"unclosed string", "\"abc", "Line 1: A quoted string is not closed."},
        {"backslash at the end", "\"abc\\", "Line 1: A quoted string is not closed."},
        {"octal beyond a byte", R"("\777")", "Line 1: An octal escape is larger than one byte."},
        {"empty unicode escape", R"("\Uxyz")", "Line 1: “\\U” is not followed by hex digits."},
        {"half a surrogate pair", R"("\Ud83d")",
         "Line 1: A quoted string holds half of a surrogate pair."},
        {"odd data", "<abc>", "Line 1: A data value has an odd number of hex digits."},
        {"bad data digit", "<0g>", "Line 1: A data value holds “g”, which is not a hex digit."},
        {"unclosed data", "<00", "Line 1: A data value is not closed."},
        {"unclosed comment", "a /* b", "Line 1: A comment is not closed."},
        {"JSON", R"({"a": 1})", "Line 1: Expected “=” after a key."},
        {"not UTF-8", "\"\xff\"", "The property list is not UTF-8 text."},
    };
    for (const auto& row : rows) {
        QString error;
        EXPECT_FALSE(TextPropertyList::parse(row.input, &error).has_value()) << row.label;
        // Some messages contain curly quotes, so the expected text has to be decoded as UTF-8.
        EXPECT_EQ(error, QString::fromUtf8(row.error)) << row.label;
        EXPECT_FALSE(PropertyList::parse(row.input).has_value()) << row.label;
    }
}

TEST(TextPropertyListTest, KeepsToTheDepthAndSizeCaps) {
    // The top value is at depth 0; a value deeper than the cap is refused,
    // in lists and dictionaries alike.
    const auto nested = [](int depth, const char* open, const char* close) {
        // Depth 2 gives ((x)) or {k={k=x;};}, so `x` itself sits at exactly the given depth.
        return QByteArray(open).repeated(depth) + "x" + QByteArray(close).repeated(depth);
    };
    EXPECT_TRUE(TextPropertyList::parse(nested(PropertyList::kMaxDepth, "(", ")")));
    EXPECT_TRUE(TextPropertyList::parse(nested(PropertyList::kMaxDepth, "{k=", ";}")));
    for (const auto& [open, close] : {std::pair{"(", ")"}, std::pair{"{k=", ";}"}}) {
        QString error;
        EXPECT_FALSE(
            TextPropertyList::parse(nested(PropertyList::kMaxDepth + 1, open, close), &error));
        EXPECT_EQ(error, QStringLiteral("Line 1: The values are nested too deeply."));
    }
    // Far deeper than the cap, unclosed: refused without exhausting the stack.
    EXPECT_FALSE(PropertyList::parse(QByteArray(1'000'000, '(')));

    QString error;
    // The quotes bring the input to two bytes over the cap. It is otherwise a well-formed string,
    // so its size is the one reason to refuse it.
    QByteArray huge = "\"" + QByteArray(PropertyList::kMaxBytes, 'a') + "\"";
    EXPECT_FALSE(TextPropertyList::parse(huge, &error));
    EXPECT_EQ(error, QStringLiteral("The property list is too large."));
    EXPECT_FALSE(PropertyList::parse(huge));
}

TEST(TextPropertyListTest, TellsTheTextFormFromXml) {
    // An opening angle bracket starts both data and XML, so the content decides: `dict` begins
    // with a hex digit but goes on with `i`, and text after the closing bracket also rules data
    // out. White space or a byte order mark in front does not matter. The row at index 3 is used
    // again after the loop, so new rows belong after it.
    const struct {
        QByteArray input;
        bool text;
    } rows[] = {
        {"( a )", true},
        {"  \n<0fbd 77>\n", true},
        {"\xEF\xBB\xBF{ a = b; }", true},
        {"<?xml version=\"1.0\"?><plist><string>a</string></plist>", false},
        {"<plist version=\"1.0\"><string>a</string></plist>", false},
        {"<dict></dict>", false},
        {"<0f> trailing", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(TextPropertyList::looksLikeText(row.input), row.text) << row.input.toStdString();
    // XML still goes to the XML reader.
    EXPECT_EQ(PropertyList::parse(rows[3].input), s("a"));
}
