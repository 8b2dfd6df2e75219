#include "core/formats/KeyedArchive.h"

#include "core/base/FileIO.h"
#include "core/formats/Bookmark.h"
#include "support/ArchiveFixtures.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QTimeZone>
#include <QUrl>
#include <QUuid>

#include <gtest/gtest.h>

using namespace velmora;
using test::ArchiveBuilder;

namespace {

const QSet<QString> kAll{QStringLiteral("NSObject")};

QByteArray realFile(const QString& relative) {
    const QString path = test::realDataFile(relative);
    if (path.isEmpty())
        return {};
    return FileIO::read(path).value_or(QByteArray());
}

} // namespace

TEST(KeyedArchiveTest, ReadsRealArchives) {
    VELMORA_REQUIRE_REALDATA();
    const QString corelibs =
        QStringLiteral("nskeyedarchiver/swift-corelibs-foundation_NSKeyedUnarchiver-");

    // A shared string (the same UID twice) reads twice.
    const auto array = KeyedArchive::unarchiveStringArray(realFile(corelibs + "ArrayTest.plist"));
    ASSERT_TRUE(array.has_value());
    EXPECT_EQ(*array, QStringList({"baa", "baa", "black", "sheep"}));

    // An ordered set written with numbered keys.
    const auto ordered = KeyedArchive::unarchive(realFile(corelibs + "OrderedSetTest.plist"),
                                                 {"NSOrderedSet", "NSString"});
    ASSERT_TRUE(ordered.has_value());
    EXPECT_EQ(ordered->toStringList(), QStringList({"valgeir", "nico", "puzzle"}));
    EXPECT_FALSE(KeyedArchive::unarchiveStringArray(realFile(corelibs + "OrderedSetTest.plist")));

    // Binary: null, number, nested dictionary, URL with a base, UUID.
    const auto complex = KeyedArchive::unarchive(realFile(corelibs + "ComplexTest.plist"), kAll);
    ASSERT_TRUE(complex.has_value());
    const QVariantMap map = complex->toMap();
    const QVariantList items = map.value("array").toList();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0].metaType().id(), QMetaType::Nullptr);
    EXPECT_EQ(items[1].toString(), "hello");
    EXPECT_EQ(items[2].toLongLong(), 34545);
    EXPECT_EQ(items[3].toMap().value("key").toString(), "val");
    EXPECT_EQ(map.value("string").toString(), "hello");
    EXPECT_EQ(map.value("url").toUrl(), QUrl("https://www.swift.org/index.xml"));
    EXPECT_EQ(map.value("uuid").toUuid(),
              QUuid::fromRfc4122(QByteArray::fromHex("71dc068e342045ff919e3a267d55ec22")));

    const auto url = KeyedArchive::unarchive(realFile(corelibs + "URLTest.plist"), {"NSURL"});
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->toUrl(), QUrl("https://www.example.com/foo.xml"));

    // Classes unknown here are read through their "$classes" chain.
    const auto python = KeyedArchive::unarchive(
        realFile("nskeyedarchiver/plaso_NSKeyedArchiver.plist"),
        {"NSDictionary", "NSArray", "NSString", "NSNumber", "NSData", "NSDate"});
    ASSERT_TRUE(python.has_value());
    const QVariantMap py = python->toMap();
    EXPECT_EQ(py.value("MyString").toString(), "Some string");
    EXPECT_EQ(py.value("MyInteger").toLongLong(), 98);
    EXPECT_DOUBLE_EQ(py.value("MyFloat").toDouble(), 2.7);
    EXPECT_TRUE(py.value("MyBool").toBool());
    EXPECT_EQ(py.value("MyData").toByteArray(), QByteArray("DATA\n"));
    EXPECT_EQ(py.value("MyDate").toDateTime(),
              QDateTime::fromSecsSinceEpoch(978307200 + 729452449, QTimeZone::utc()));
    EXPECT_EQ(py.value("MyArray").toList().size(), 0);
}

TEST(KeyedArchiveTest, ReadsRealRecentItemListsAndTheirBookmarks) {
    VELMORA_REQUIRE_REALDATA();
    const QSet<QString> listClasses{"NSDictionary", "NSArray", "NSData", "NSString", "NSNumber"};
    const struct {
        const char* file;
        qsizetype items;
        QString firstPath;
    } rows[] = {
        {"sfl/fq_recentdocs.sfl2", 10, "/Users/davidvandriessen/Desktop/bin/book.pdf"},
        {"sfl/fq_recentapps.sfl2", 10, {}},
        {"sfl/artemis_com.apple.LSSharedFileList.GlobalLoginItems.sfl2", 2,
         "/Users/android/Downloads/medusa.py"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        const auto root = KeyedArchive::unarchive(realFile(row.file), listClasses);
        ASSERT_TRUE(root.has_value());
        const QVariantList items = root->toMap().value("items").toList();
        ASSERT_EQ(items.size(), row.items);
        for (const QVariant& item : items) {
            const auto bookmark = Bookmark::parse(item.toMap().value("Bookmark").toByteArray());
            ASSERT_TRUE(bookmark.has_value());
            EXPECT_FALSE(bookmark->pathComponents.isEmpty());
        }
        if (!row.firstPath.isEmpty()) {
            EXPECT_EQ(Bookmark::parse(items[0].toMap().value("Bookmark").toByteArray())->path(),
                      row.firstPath);
        }
    }
}

TEST(KeyedArchiveTest, NavigatesArchivesOfOtherClasses) {
    VELMORA_REQUIRE_REALDATA();
    // A login-items database: its own classes cannot be decoded, and its
    // container and item refer to each other, but its fields can be reached.
    const auto archive =
        KeyedArchive::parse(realFile("nskeyedarchiver/artemis_backgrounditems_sierra.btm"));
    ASSERT_TRUE(archive.has_value());
    ASSERT_TRUE(archive->top().has_value());
    QString error;
    EXPECT_FALSE(archive->decode(*archive->top(), kAll, &error));
    EXPECT_TRUE(error.contains("BackgroundItems")) << error.toStdString();

    QStringList paths;
    for (quint64 ref = 1; ref < quint64(archive->objectCount()); ++ref) {
        if (archive->classChain(ref).value(0) != "Bookmark")
            continue;
        const auto data = archive->decode(*archive->reference(ref, "data"), {"NSData"});
        ASSERT_TRUE(data.has_value());
        paths.append(Bookmark::parse(data->toByteArray())->path().value_or(QString()));
    }
    EXPECT_EQ(paths, QStringList{"/Applications/Syncthing.app"});

    const auto v4 = KeyedArchive::parse(realFile("nskeyedarchiver/artemis_BackgroundItems-v4.btm"));
    ASSERT_TRUE(v4.has_value());
    EXPECT_TRUE(v4->top("store").has_value());
    EXPECT_FALSE(v4->top("root").has_value());
}

TEST(KeyedArchiveTest, AllowsOnlyTheGivenClassesAndTheirSubclasses) {
    ArchiveBuilder b;
    const auto url = b.object({"NSURL", "NSObject"},
                              {{"NS.base", QVariant::fromValue(PlistUid{0})},
                               {"NS.relative", QVariant::fromValue(b.string("file:///tmp/a"))}});
    const auto list = b.array({b.string("a"), url}, {"NSMutableArray", "NSArray", "NSObject"});
    const QByteArray bytes = b.build(list);

    const struct {
        const char* name;
        QSet<QString> allowed;
        bool decodes;
    } rows[] = {
        {"exact classes", {"NSArray", "NSString", "NSURL"}, true},
        {"URL not allowed", {"NSArray", "NSString"}, false},
        {"string not allowed", {"NSArray", "NSURL"}, false},
        {"mutable subclass only", {"NSMutableArray", "NSString", "NSURL"}, true},
        {"everything", {"NSObject"}, true},
        {"nothing", {}, false},
    };
    for (const auto& row : rows) {
        const auto value = KeyedArchive::unarchive(bytes, row.allowed);
        EXPECT_EQ(value.has_value(), row.decodes) << row.name;
    }
    const auto value = KeyedArchive::unarchive(bytes, kAll);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->toList().value(1).toUrl(), QUrl("file:///tmp/a"));
}

TEST(KeyedArchiveTest, RefusesHostileAndMalformedArchives) {
    const auto cyclic = [] {
        ArchiveBuilder b;
        const auto outer = b.array({});
        const auto inner = b.array({outer});
        b.set(outer, QVariantMap{{"$class", QVariant::fromValue(b.cls({"NSArray", "NSObject"}))},
                                 {"NS.objects", QVariantList{QVariant::fromValue(inner)}}});
        return b.build(outer);
    };
    const auto nested = [](int depth) {
        ArchiveBuilder b;
        auto ref = b.string("leaf");
        for (int i = 0; i < depth; ++i)
            ref = b.array({ref});
        return b.build(ref);
    };
    const auto withRoot = [](const QVariant& rootField) {
        ArchiveBuilder b;
        b.string("x");
        QByteArray bytes = b.build(PlistUid{1});
        auto plist = PropertyList::parse(bytes)->toMap();
        plist["$top"] = QVariantMap{{"root", rootField}};
        return *PropertyList::serialize(plist, PropertyList::Format::Binary);
    };
    const auto arrayOf = [](const QVariant& element) {
        ArchiveBuilder b;
        const auto list = b.object({"NSArray"}, {{"NS.objects", QVariantList{element}}});
        return b.build(list);
    };
    const auto unknownClass = [] {
        ArchiveBuilder b;
        return b.build(b.object({"Evil", "NSObject"}, {}));
    };
    const auto unevenDictionary = [] {
        ArchiveBuilder b;
        const auto d = b.object({"NSDictionary"},
                                {{"NS.keys", QVariantList{QVariant::fromValue(b.string("k"))}},
                                 {"NS.objects", QVariantList{}}});
        return b.build(d);
    };
    const struct {
        const char* name;
        QByteArray bytes;
        bool decodes;
    } rows[] = {
        {"empty", QByteArray(), false},
        {"JSON text", QByteArray("[\"a\"]"), false},
        {"plain property list",
         *PropertyList::serialize(QVariantList{"a"}, PropertyList::Format::Xml), false},
        {"cycle", cyclic(), false},
        {"nested within the limit", nested(KeyedArchive::kMaxDepth - 1), true},
        {"nested too deeply", nested(KeyedArchive::kMaxDepth + 2), false},
        {"root out of range", withRoot(QVariant::fromValue(PlistUid{99})), false},
        {"root is $null", withRoot(QVariant::fromValue(PlistUid{0})), false},
        {"root not a reference", withRoot(QString("x")), false},
        {"element out of range", arrayOf(QVariant::fromValue(PlistUid{1000})), false},
        {"element is $null", arrayOf(QVariant::fromValue(PlistUid{0})), false},
        {"unknown class", unknownClass(), false},
        {"dictionary with fewer values than keys", unevenDictionary(), false},
    };
    for (const auto& row : rows) {
        QString error;
        const auto value = KeyedArchive::unarchive(row.bytes, kAll, &error);
        EXPECT_EQ(value.has_value(), row.decodes) << row.name;
        if (!row.decodes) {
            EXPECT_FALSE(error.isEmpty()) << row.name;
        }
    }
}

TEST(KeyedArchiveTest, RefusesCyclesAndLongChainsOfBareReferences) {
    // An "$objects" entry may itself be a bare reference; following it must
    // count towards the cycle check and the depth limit like any object.
    const auto chain = [](const QList<quint64>& targets, PropertyList::Format format) {
        ArchiveBuilder b;
        for (const quint64 target : targets)
            b.add(QVariant::fromValue(PlistUid{target}));
        return b.build(PlistUid{1}, format);
    };
    const auto longChain = [](int length) {
        ArchiveBuilder b;
        for (int i = 1; i <= length; ++i)
            b.add(QVariant::fromValue(PlistUid{quint64(i + 1)}));
        b.string("end");
        return b.build(PlistUid{1});
    };
    const struct {
        const char* name;
        QByteArray bytes;
        bool decodes;
    } rows[] = {
        {"a reference to itself (binary)", chain({1}, PropertyList::Format::Binary), false},
        {"a reference to itself (XML)", chain({1}, PropertyList::Format::Xml), false},
        {"two references to each other", chain({2, 1}, PropertyList::Format::Binary), false},
        {"a short chain that ends in a string", longChain(3), true},
        {"a chain longer than the depth limit", longChain(KeyedArchive::kMaxDepth + 10), false},
    };
    for (const auto& row : rows) {
        QString error;
        const auto value = KeyedArchive::unarchive(row.bytes, kAll, &error);
        EXPECT_EQ(value.has_value(), row.decodes) << row.name << ": " << error.toStdString();
        if (row.decodes) {
            EXPECT_EQ(value->toString(), "end") << row.name;
        }
    }
}

TEST(KeyedArchiveTest, DecodesSharedObjectsOnce) {
    // Each level holds the next one twice: 2^60 leaves if expanded naively.
    ArchiveBuilder b;
    auto ref = b.string("leaf");
    for (int i = 0; i < 60; ++i)
        ref = b.array({ref, ref});
    const auto value = KeyedArchive::unarchive(b.build(ref), kAll);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->toList().size(), 2);
}

TEST(KeyedArchiveTest, ReadsStringArraysOnly) {
    const auto build = [](auto&& fill) {
        ArchiveBuilder b;
        return b.build(fill(b));
    };
    const struct {
        const char* name;
        QByteArray bytes;
        std::optional<QStringList> expected;
    } rows[] = {
        {"strings", build([](ArchiveBuilder& b) {
             return b.array({b.string("/Applications/A.app"), b.string("Ünïcode")});
         }),
         QStringList{"/Applications/A.app", "Ünïcode"}},
        {"empty array", build([](ArchiveBuilder& b) { return b.array({}); }), QStringList{}},
        {"mutable strings", build([](ArchiveBuilder& b) {
             return b.array(
                 {b.object({"NSMutableString", "NSString", "NSObject"}, {{"NS.string", "x"}})});
         }),
         QStringList{"x"}},
        {"a number inside", build([](ArchiveBuilder& b) {
             return b.array({b.string("a"), b.add(qint64(3))});
         }),
         std::nullopt},
        {"a set", build([](ArchiveBuilder& b) {
             return b.array({b.string("a")}, {"NSSet", "NSObject"});
         }),
         std::nullopt},
        {"a dictionary", build([](ArchiveBuilder& b) {
             return b.stringDictionary({{"a", b.string("b")}});
         }),
         std::nullopt},
        {"a string", build([](ArchiveBuilder& b) { return b.string("a"); }), std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(KeyedArchive::unarchiveStringArray(row.bytes), row.expected) << row.name;
}

TEST(KeyedArchiveTest, ReadsBothPropertyListFormatsAndOtherKeyTypes) {
    for (const auto format : {PropertyList::Format::Xml, PropertyList::Format::Binary}) {
        ArchiveBuilder b;
        const auto d = b.dictionary({{b.add(qint64(1)), b.string("one")}});
        const auto value = KeyedArchive::unarchive(b.build(d, format), kAll);
        ASSERT_TRUE(value.has_value());
        const auto dict = value->value<KeyedArchive::Dictionary>();
        ASSERT_EQ(dict.entries.size(), 1);
        EXPECT_EQ(dict.entries[0].first.toLongLong(), 1);
        EXPECT_EQ(dict.entries[0].second.toString(), "one");
    }
}
