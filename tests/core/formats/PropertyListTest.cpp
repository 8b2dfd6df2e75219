/*
 * Checks that property lists survive being written and read back, and that the reader refuses
 * input that is malformed, too deep, too heavily shared or holding values it must not pass on.
 * QVariant trees go through PropertyList::serialize and the bytes return through
 * PropertyList::parse, where an empty optional means refusal. Unusual inputs come from small
 * builders: arrayChain and binaryList assemble binary lists from header, objects, offset table and
 * trailer, while nestedXml and xmlList wrap XML text.
 */
#include "core/formats/PropertyList.h"

#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QTimeZone>

#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

using namespace velmora;

TEST(PropertyListTest, RoundTripsBothFormats) {
    const QVariantMap tree{
        {QStringLiteral("s"), QStringLiteral("Größe")},
        {QStringLiteral("i"), qint64(-42)},
        {QStringLiteral("r"), 2.5},
        {QStringLiteral("b"), true},
        {QStringLiteral("d"), QByteArray("\x00\x01", 2)},
        {QStringLiteral("a"), QVariantList{QStringLiteral("x"), qint64(1)}},
        {QStringLiteral("u"), QVariant::fromValue(PlistUid{7})},
    };
    for (const auto format : {PropertyList::Format::Xml, PropertyList::Format::Binary}) {
        const auto bytes = PropertyList::serialize(tree, format);
        ASSERT_TRUE(bytes.has_value());
        const auto back = PropertyList::parse(*bytes);
        ASSERT_TRUE(back.has_value());
        const QVariantMap map = back->toMap();
        EXPECT_EQ(map.value(QStringLiteral("s")).toString(), QStringLiteral("Größe"));
        EXPECT_EQ(map.value(QStringLiteral("i")).toLongLong(), -42);
        EXPECT_EQ(map.value(QStringLiteral("r")).toDouble(), 2.5);
        EXPECT_TRUE(map.value(QStringLiteral("b")).toBool());
        EXPECT_EQ(map.value(QStringLiteral("d")).toByteArray(), QByteArray("\x00\x01", 2));
        EXPECT_EQ(map.value(QStringLiteral("a")).toList().size(), 2);
        EXPECT_EQ(map.value(QStringLiteral("u")).value<PlistUid>().value, 7u);
    }
}

TEST(PropertyListTest, RefusesMalformedInput) {
    // No bytes, plain words, a binary header with too little after it for the 32-byte trailer, and
    // XML that ends inside a dictionary. The second row needs more than one word: the general
    // reader also takes the old text form, where a lone unquoted word is a valid string.
    const QByteArray rows[] = {
        QByteArray(),
        QByteArray("not a plist"),
        QByteArray("bplist00\xff\xff\xff"),
        QByteArray("<?xml version=\"1.0\"?><plist><dict><key>a</key>"),
    };
    for (const QByteArray& row : rows)
        EXPECT_FALSE(PropertyList::parse(row).has_value()) << row.toStdString();
}

TEST(PropertyListTest, ReadsRealInfoPlists) {
    VELMORA_REQUIRE_REALDATA();
    const QDir dir(test::realDataDir() + QStringLiteral("/infoplist"));
    int read = 0;
    for (const QString& name : dir.entryList(QDir::Files)) {
        const auto value = PropertyList::readFile(dir.filePath(name));
        ASSERT_TRUE(value.has_value()) << name.toStdString();
        EXPECT_EQ(value->metaType().id(), QMetaType::QVariantMap) << name.toStdString();
        ++read;
    }
    // Keeps the test from passing on an empty folder, where the loop checks nothing.
    EXPECT_GT(read, 5);
}

namespace {

/// A binary property list of `levels` arrays, each holding `fanout`
/// references to the next, and a string at the bottom (3-byte references,
/// 4-byte offsets). `cycle` makes the first array hold itself instead.
QByteArray arrayChain(int levels, int fanout, bool cycle = false) {
    // With levels 2 and fanout 1 the arrays start at offsets 8 and 12 (A1 00 00 01, A1 00 00 02),
    // the string at 16 and the offset table at 18. Objects are numbered in the order of writing,
    // so array i can name i + 1 in advance.
    QByteArray out("bplist00");
    QList<quint32> offsets;
    const auto put = [&](quint64 value, int width) {
        for (int i = width - 1; i >= 0; --i)
            out.append(char((value >> (8 * i)) & 0xff));
    };
    for (int i = 0; i < levels; ++i) {
        offsets.append(quint32(out.size()));
        // The low four bits hold the element count, and 15 there announces a separate count, so
        // fanout must stay below 15.
        out.append(char(0xA0 | fanout));
        for (int f = 0; f < fanout; ++f)
            put(cycle ? quint64(i) : quint64(i + 1), 3);
    }
    offsets.append(quint32(out.size()));
    out.append("\x51x", 2);
    const auto table = quint64(out.size());
    for (quint32 o : offsets)
        put(o, 4);
    // The 32-byte trailer, whose offset and reference widths must match those passed to `put`
    // above. References take three bytes because 200000 levels exceed the 65536 numbers that two
    // bytes can hold.
    out.append(QByteArray(6, '\0'));
    out.append(char(4));
    out.append(char(3));
    put(quint64(offsets.size()), 8);
    put(0, 8);
    put(table, 8);
    return out;
}

QByteArray nestedXml(int depth, const QByteArray& inside = {}) {
    return "<?xml version=\"1.0\"?><!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"><plist version=\"1.0\">" +
           QByteArray("<array>").repeated(depth) + inside + "<string>x</string>" +
           QByteArray("</array>").repeated(depth) + "</plist>";
}

} // namespace

TEST(PropertyListTest, RefusesNestingAndSharingThatWouldExhaustTheReader) {
    // Looks like 800 opening tags but opens nothing: half sit in comments, half in character data.
    // The row using it is really two arrays deep.
    const QByteArray commentedTags = QByteArray("<!-- <array> -->").repeated(400) +
                                     "<string><![CDATA[" + QByteArray("<dict>").repeated(400) +
                                     "]]></string>";
    // With fanout 2 the objects are shared, yet each level doubles what the converted tree holds:
    // 12 levels end in 4096 strings, 40 levels in about 1.1 trillion, from a list of 486 bytes.
    // The depth rows meet at the cap: a string inside kMaxDepth arrays reads, one array more does
    // not.
    const struct {
        const char* name;
        QByteArray bytes;
        bool reads;
    } rows[] = {
        {"binary, as deep as converts", arrayChain(PropertyList::kMaxDepth, 1), true},
        {"binary, one level deeper", arrayChain(PropertyList::kMaxDepth + 1, 1), false},
        {"binary, far too deep", arrayChain(200000, 1), false},
        {"binary, shared arrays doubling 12 times", arrayChain(12, 2), true},
        {"binary, shared arrays doubling 40 times", arrayChain(40, 2), false},
        {"binary, an array holding itself", arrayChain(1, 1, true), false},
        {"XML, as deep as converts", nestedXml(PropertyList::kMaxDepth), true},
        {"XML, far too deep", nestedXml(200000), false},
        {"XML, tags inside comments and character data", nestedXml(2, commentedTags), true},
    };
    for (const auto& row : rows) {
        const auto value = PropertyList::parse(row.bytes);
        EXPECT_EQ(value.has_value(), row.reads) << row.name;
    }
}

namespace {

/// A binary property list of the given encoded objects (object 0 is the
/// root; references and offsets are one byte wide).
QByteArray binaryList(const QList<QByteArray>& objects) {
    QByteArray out("bplist00");
    QByteArray table;
    for (const QByteArray& object : objects) {
        // Taken before the object is appended and cut to one byte, so an object must start at
        // offset 255 or below. A lone two-byte object sits at 8 and the table at 10.
        table.append(char(out.size()));
        out.append(object);
    }
    const auto tableAt = quint64(out.size());
    out.append(table);
    out.append(QByteArray(6, '\0'));
    out.append(char(1));
    out.append(char(1));
    for (const quint64 value : {quint64(objects.size()), quint64(0), tableAt})
        for (int i = 7; i >= 0; --i)
            out.append(char((value >> (8 * i)) & 0xff));
    return out;
}

/// A binary date object of `seconds` since 2001.
QByteArray binaryDate(double seconds) {
    QByteArray out(1, char(0x33));
    quint64 bits = 0;
    // Copying the bits keeps the exact double, even one that is not a number. The shifts then
    // write the highest byte first whatever the machine's own order: 1.0 gives 3F F0 and six zero
    // bytes.
    std::memcpy(&bits, &seconds, sizeof bits);
    for (int i = 7; i >= 0; --i)
        out.append(char((bits >> (8 * i)) & 0xff));
    return out;
}

QByteArray xmlList(const QByteArray& body) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\">" + body + "</plist>";
}

} // namespace

TEST(PropertyListTest, RefusesStringsHoldingTheNullCharacterAndDatesOutOfRange) {
    // libplist aborts the process on a string or key holding U+0000, and a
    // date far outside its range is undefined behaviour when converted: such
    // lists are refused before libplist reads them.
    const QByteArray nulKey("<key>\0</key>", 12);
    // 0x52 announces an ASCII string of two characters. The literal is split because `a` is a hex
    // digit and would join the escape, and the length is given because the last byte is null.
    const QByteArray asciiWithNul("\x52"
                                  "a\0",
                                  3);
    // 0x62 announces two UTF-16 units, high byte first: 00 61 is `a`, 00 00 is the null character.
    // A single zero byte is normal here; the whole unit has to be zero.
    const QByteArray utf16WithNul("\x62\x00"
                                  "a\0\0",
                                  5);
    // The XML rows separate a real reference to character 0, whatever its base, case or leading
    // zeros, from the same text in a comment or character data, where it is no reference. 0010 is
    // character 10, so leading zeros alone must not cause a refusal. In the dictionary row, D1 01
    // 02 is one pair with object 1 as key and object 2 as value.
    const struct {
        const char* name;
        QByteArray bytes;
        bool reads;
    } rows[] = {
        {"XML, a raw null byte in a key", nulKey, false},
        {"XML, a raw null byte in a string", xmlList(QByteArray("<string>a\0</string>", 19)),
         false},
        {"XML, &#0; in a string", xmlList("<string>a&#0;b</string>"), false},
        {"XML, &#x0000; in a key", xmlList("<dict><key>&#x0000;</key><true/></dict>"), false},
        {"XML, &#X00; in a string", xmlList("<string>&#X00;</string>"), false},
        {"XML, other character references", xmlList("<string>&#65;&#x42;&#0010;</string>"), true},
        {"XML, &#0; inside a comment", xmlList("<!-- &#0; --><string>a</string>"), true},
        {"XML, &#0; inside character data", xmlList("<string><![CDATA[&#0;]]></string>"), true},
        {"XML, &#0; after a comment and character data",
         xmlList("<array><!-- &#0; --><string><![CDATA[<]]></string><string>&#0;</string></array>"),
         false},
        {"XML, a reference cut off at the end", xmlList("<string>a</string>") + "&#", false},
        {"binary, ASCII string with a null byte", binaryList({asciiWithNul}), false},
        {"binary, UTF-16 string with U+0000", binaryList({utf16WithNul}), false},
        {"binary, dictionary key with a null byte",
         binaryList({"\xD1\x01\x02", asciiWithNul, "\x51x"}), false},
        {"binary, UTF-16 string without U+0000", binaryList({QByteArray("\x61\x00\xe9", 3)}), true},
        {"binary, date of 1e300 seconds", binaryList({binaryDate(1e300)}), false},
        {"binary, date of -1e300 seconds", binaryList({binaryDate(-1e300)}), false},
        {"binary, date that is not a number", binaryList({binaryDate(std::nan(""))}), false},
        {"binary, date of 2001-01-01", binaryList({binaryDate(0)}), true},
    };
    for (const auto& row : rows) {
        const auto value = PropertyList::parse(row.bytes);
        ASSERT_EQ(value.has_value(), row.reads) << row.name;
        if (value) {
            // What reads writes back in both formats.
            EXPECT_TRUE(PropertyList::serialize(*value, PropertyList::Format::Binary)) << row.name;
            EXPECT_TRUE(PropertyList::serialize(*value, PropertyList::Format::Xml)) << row.name;
        }
    }
    EXPECT_EQ(PropertyList::parse(xmlList("<string>&#65;&#x42;</string>"))->toString(), "AB");
    EXPECT_EQ(PropertyList::parse(binaryList({QByteArray("\x61\x00\xe9", 3)}))->toString(), "é");
}

TEST(PropertyListTest, WritesDatesOnlyWithinTheFormatsRange) {
    const auto at = [](int year) {
        return QVariant(QDateTime(QDate(year, 6, 1), QTime(12, 0), QTimeZone::utc()));
    };
    // These years fit a signed 32-bit count, which spans roughly December 1932 to January 2069:
    // June 2060 is about 1.87 billion seconds after 2001, below 2147483647, while June 2100 would
    // need about 3.14 billion.
    for (const int year : {1950, 2001, 2024, 2060}) {
        const auto bytes = PropertyList::serialize(at(year), PropertyList::Format::Binary);
        ASSERT_TRUE(bytes) << year;
        EXPECT_EQ(PropertyList::parse(*bytes)->toDateTime(), at(year).toDateTime()) << year;
    }
    // Seconds since 2001 are written as 32 bits: years beyond are refused
    // rather than wrapped.
    for (const int year : {1800, 2100, 9999})
        EXPECT_FALSE(PropertyList::serialize(at(year), PropertyList::Format::Binary)) << year;
}
