/*
 * Checks that property lists survive writing and reading in both formats, that malformed bytes
 * give no value, and that a folder of real files can be read, each with a dictionary at the top.
 */
#include "core/PropertyList.h"

#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>

#include <gtest/gtest.h>

using namespace velmora;

TEST(PropertyListTest, RoundTripsBothFormats) {
    // One value of each kind. The byte array is given its length because it starts with a zero
    // byte, at which a plain C string would end.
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
        // The format is not passed on, so parse() has to recognise it from the bytes.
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
    // In order: no bytes, plain text, a binary header followed by rubbish, and XML that breaks off
    // inside a dictionary.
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
    // An empty folder would pass the loop without checking anything, so at least six files are
    // required.
    EXPECT_GT(read, 5);
}
