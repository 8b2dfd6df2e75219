/*
 * Compares a reader that walks JSON text step by step with the document parser behind Json::parse.
 * A caller opens an object or array, asks for the next key or element, reads its value, and calls
 * finish to confirm that the text ended properly. A failure is lasting: later steps fail too.
 */
#include "core/base/JsonReader.h"

#include "core/base/Json.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace velmora;
using Json::Reader;

TEST(JsonReaderTest, AcceptsWhatTheParserAccepts) {
    // No expected results are listed, because the parser decides them. Number rows at the edges of
    // double, such as 1e400 and 5e-324, therefore follow whatever it does.
    const char* rows[] = {
        "[]",
        "{}",
        " [ 1 , -2.5e3 , 0 , 0.25 , true , false , null ] ",
        R"({"a":{"b":[{"c":"d"}]},"e":[[],{}]})",
        R"("\u00e9\ud83d\ude00\n\"\\\/")",
        "-0",
        "1E+2",
        "3",
        R"(["Größe", "emoji 😀"])",
        // Malformed.
        "",
        "[",
        "]",
        "[1,]",
        "[,1]",
        "{\"a\"}",
        "{\"a\":}",
        "{\"a\":1,}",
        "{a:1}",
        "[01]",
        "[+1]",
        "[1e]",
        "[tru]",
        "[nul]",
        "\"a",
        "[1] [2]",
        "[\"\\u12G4\"]",
        "{\"a\":1 \"b\":2}",
        "[1 2]",
        "nan",
        "[Infinity]",
        "[1e400]",
        "[-1e400]",
        "[1e-400]",
        "[5e-324]",
        "[1.7976931348623157e308]",
    };
    for (const char* row : rows) {
        const QByteArray text(row);
        Reader reader(text);
        // Skipping takes a single value, so text left over, as in [1] [2], is for finish to find.
        const bool read = reader.skipValue() && reader.finish();
        EXPECT_EQ(read, Json::parse(text).has_value()) << row;
    }
    // Corners where QJsonDocument is lenient and the reader keeps to the
    // standard; no encoder of ours writes them.
    for (const char* row : {"[1.]", "[.5]", "\"tab\there\"", "[\"\\x\"]"}) {
        // The braces matter: with parentheses this line would declare a function with a parameter
        // named row.
        Reader reader{QByteArray(row)};
        EXPECT_FALSE(reader.skipValue() && reader.finish()) << row;
    }
}

TEST(JsonReaderTest, ReadsValuesOfTheAskedType) {
    const QByteArray text =
        R"({"s":"a\u00e9\ud83d\ude00\t","n":-12.5,"i":9007199254740992,"f":2.5,"b":true,"z":null,"x":[1,2]})";
    Reader r(text);
    ASSERT_TRUE(r.beginObject());
    EXPECT_EQ(r.nextKey(), QString("s"));
    EXPECT_EQ(r.readString(), QString::fromUtf8("aé😀\t"));
    EXPECT_EQ(r.nextKey(), QString("n"));
    EXPECT_EQ(r.readNumber(), -12.5);
    EXPECT_EQ(r.nextKey(), QString("i"));
    // This is 2 to the power of 53, up to which a double holds every integer exactly.
    EXPECT_EQ(r.readInteger(), 9007199254740992LL);
    EXPECT_EQ(r.nextKey(), QString("f"));
    // Peeking tells the type without consuming the value, so f is still unread when the next key
    // is asked for.
    EXPECT_EQ(r.peek(), Reader::Type::Number);
    EXPECT_EQ(r.nextKey(), std::nullopt); // the value was not read: the reader fails
    EXPECT_TRUE(r.failed());
    EXPECT_FALSE(r.finish());

    Reader wrong(QByteArray(R"(["1", 2.5])"));
    ASSERT_TRUE(wrong.beginArray());
    ASSERT_TRUE(wrong.nextElement());
    EXPECT_EQ(wrong.readNumber(), std::nullopt);
    EXPECT_TRUE(wrong.failed());
    // The element 2.5 is still there, but the wrong type before it has already stopped the reader.
    EXPECT_FALSE(wrong.nextElement());

    Reader fraction(QByteArray("[2.5]"));
    fraction.beginArray();
    fraction.nextElement();
    // A number with a fraction is refused, not rounded.
    EXPECT_EQ(fraction.readInteger(), std::nullopt);

    Reader invalidUtf8(QByteArray("[\"\xff\"]"));
    // The byte 0xFF can't occur in UTF-8, so skipping a string has to check its encoding as well.
    EXPECT_FALSE(invalidUtf8.skipValue());
}

TEST(JsonReaderTest, BoundsTheNesting) {
    // The brackets balance, so the one level too many is the sole reason to fail.
    const QByteArray deep =
        QByteArray(Reader::kMaxDepth + 1, '[') + QByteArray(Reader::kMaxDepth + 1, ']');
    Reader r(deep);
    EXPECT_FALSE(r.skipValue());
    const QByteArray fine = QByteArray(100, '[') + QByteArray(100, ']');
    Reader ok(fine);
    EXPECT_TRUE(ok.skipValue() && ok.finish());
}

// Strings, ASCII or not, come out as the document parser gives them.
TEST(JsonReaderTest, StringArraysReadAsTheParserReadsThem) {
    // One literal is split before its letter a because a hex escape takes in all hex digits that
    // follow, and the a would become part of it.
    const QByteArray rows[] = {
        R"(["", "com.apple.Safari", "a\/b\"c", "\u0041\u00e9"])",
        "[\"caf\xc3\xa9\", \"\x7f~\", \"\xf0\x9f\x98\x80 \xe2\x9c\xa8\", \"\xef\xbb\xbf"
        "a\"]",
        "[\"\xc3\"]", // a cut character
        "[\"\xe9\"]", // Latin-1, not UTF-8
        R"(["a", 1])",
        R"({"a":"b"})",
    };
    for (const QByteArray& row : rows) {
        Reader reader(row);
        const auto read = reader.readStringArray();
        const auto parsed = Json::parse(row);
        const QJsonArray array = parsed ? parsed->toArray() : QJsonArray();
        // The reader has to succeed exactly where the parser finds an array made up of strings. An
        // empty array would count too, since all_of is true for it.
        const bool strings = parsed && parsed->isArray() &&
                             std::all_of(array.begin(), array.end(),
                                         [](const QJsonValue& v) { return v.isString(); });
        ASSERT_EQ(read.has_value() && reader.finish(), strings) << row.toStdString();
        if (read) {
            QStringList expected;
            for (const QJsonValue& v : array)
                expected.append(v.toString());
            EXPECT_EQ(*read, expected) << row.toStdString();
        }
    }
}
