#include "core/formats/PropertyList.h"

#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>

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
    EXPECT_GT(read, 5);
}

namespace {

/// A binary property list of `levels` arrays, each holding `fanout`
/// references to the next, and a string at the bottom (3-byte references,
/// 4-byte offsets). `cycle` makes the first array hold itself instead.
QByteArray arrayChain(int levels, int fanout, bool cycle = false) {
    QByteArray out("bplist00");
    QList<quint32> offsets;
    const auto put = [&](quint64 value, int width) {
        for (int i = width - 1; i >= 0; --i)
            out.append(char((value >> (8 * i)) & 0xff));
    };
    for (int i = 0; i < levels; ++i) {
        offsets.append(quint32(out.size()));
        out.append(char(0xA0 | fanout));
        for (int f = 0; f < fanout; ++f)
            put(cycle ? quint64(i) : quint64(i + 1), 3);
    }
    offsets.append(quint32(out.size()));
    out.append("\x51x", 2);
    const auto table = quint64(out.size());
    for (quint32 o : offsets)
        put(o, 4);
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
    const QByteArray commentedTags = QByteArray("<!-- <array> -->").repeated(400) +
                                     "<string><![CDATA[" + QByteArray("<dict>").repeated(400) +
                                     "]]></string>";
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
