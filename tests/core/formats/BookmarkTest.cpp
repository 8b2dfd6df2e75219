#include "core/formats/Bookmark.h"

#include "core/base/FileIO.h"
#include "support/ArchiveFixtures.h"
#include "support/TestSupport.h"

#include <QtEndian>

#include <gtest/gtest.h>

using namespace velmora;

TEST(BookmarkTest, ReadsRealBookmarks) {
    VELMORA_REQUIRE_REALDATA();
    const struct {
        const char* file;
        std::optional<QString> path;
        QString volumePath;
    } rows[] = {
        {"artemis_downloads.bookmark", "/Users/puffycid/Downloads/powershell-7.2.4-osx-x64.pkg",
         "/"},
        {"artemis_loginitem.bookmark", "/Applications/Syncthing.app", "/"},
        {"artemis_macAlias.bookmark", "/Users/puffycid/Downloads/powershell-7.2.5-osx-arm64.pkg",
         "/System/Volumes/Data"},
        {"artemis_systemevents.bookmark", "/System/Library/CoreServices/System Events.app", "/"},
        {"artemis_ventura.bookmark", "/Applications/Syncthing.app", "/"},
        {"artemis_poisonapple.bookmark",
         "/Users/sur/Library/Python/3.8/lib/python/site-packages/poisonapple/auxiliary/testing.app",
         "/"},
        {"fq_sample1.book", "/Applications/Bitwarden.app", "/"},
        {"fq_sample3.book", "/Users/davidmcdonald/Documents/Arduino/generated_examples/Blink", "/"},
        {"dtformats_backgrounditems.btm.bookmark_data",
         "/Applications/iTunes.app/Contents/MacOS/iTunesHelper.app", "/"},
        // Corrupt, truncated, crafted to loop, and other formats.
        {"artemis_bad_header.bookmark", std::nullopt, {}},
        {"artemis_bad_content.bookmark", std::nullopt, {}},
        {"fq_loop.book", std::nullopt, {}},
        {"dtformats_com.apple.loginitems.plist.alias_data", std::nullopt, {}},
        {"plaso_com.apple.loginitems.plist", std::nullopt, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        const QString file = test::realDataFile(QStringLiteral("bookmarks/") + row.file);
        ASSERT_FALSE(file.isEmpty());
        QString error;
        const auto bookmark = Bookmark::parse(*FileIO::read(file), &error);
        ASSERT_EQ(bookmark.has_value(), row.path.has_value()) << error.toStdString();
        if (!bookmark)
            continue;
        EXPECT_EQ(bookmark->path(), row.path);
        EXPECT_EQ(bookmark->volumePath.value_or(QString()), row.volumePath);
        EXPECT_TRUE(bookmark->volumeName.has_value());
    }
}

TEST(BookmarkTest, ReadsBuiltBookmarksAndNormalisesPaths) {
    const struct {
        QStringList components;
        std::optional<QString> path;
    } rows[] = {
        {{"Users", "me", "Docs", "Größe.txt"}, "/Users/me/Docs/Größe.txt"},
        {{"", "System", ".", "x"}, "/System/x"},
        {{"..", "..", "etc", "passwd"}, "/etc/passwd"},
        {{"a", "..", "..", "b"}, "/b"},
        {{}, "/"},
        {{"Users", "a/b"}, std::nullopt},
        {{"Users", QString("a") + QChar(0) + "b"}, std::nullopt},
    };
    for (const auto& row : rows) {
        const auto bookmark = Bookmark::parse(test::makeBookmark(row.components, "/Volumes/USB"));
        ASSERT_TRUE(bookmark.has_value()) << row.components.join('|').toStdString();
        EXPECT_EQ(bookmark->pathComponents, row.components);
        EXPECT_EQ(bookmark->path(), row.path) << row.components.join('|').toStdString();
        EXPECT_EQ(bookmark->volumePath, QString("/Volumes/USB"));
    }
}

TEST(BookmarkTest, RefusesDamagedBlobs) {
    const QByteArray good = test::makeBookmark({"Users", "me", "a.txt"});
    ASSERT_TRUE(Bookmark::parse(good).has_value());
    const auto patched = [&](qsizetype at, quint32 value) {
        QByteArray b = good;
        qToLittleEndian(value, b.data() + at);
        return b;
    };
    const quint32 toc = qFromLittleEndian<quint32>(good.constData() + 48);
    const struct {
        const char* name;
        QByteArray bytes;
    } rows[] = {
        {"empty", QByteArray()},
        {"header only", good.left(16)},
        {"cut short", good.left(good.size() - 20)},
        {"length beyond the data", patched(4, quint32(good.size() + 1))},
        {"header size beyond the data", patched(12, quint32(good.size()))},
        {"table offset beyond the data", patched(48, 0x7ffffff0)},
        {"table refers to itself", patched(48 + toc + 12, toc)},
        {"entry count too large", patched(48 + toc + 16, 0xffffffff)},
        {"bad table magic", patched(48 + toc + 4, 0)},
        {"path offset beyond the data", patched(48 + toc + 24, 0x00fffff0)},
    };
    for (const auto& row : rows)
        EXPECT_FALSE(Bookmark::parse(row.bytes).has_value()) << row.name;
}

TEST(BookmarkTest, RefusesAPathThatRepeatsOneLongNameBeyondAnyBlob) {
    // Every entry of the path array points at the first, 1 MiB long name.
    const QString longName(1 << 20, QLatin1Char('n'));
    QByteArray blob = test::makeBookmark({longName, "a", "b", "c", "d", "e"});
    const auto word = [&](qsizetype at) {
        return qFromLittleEndian<quint32>(blob.constData() + at);
    };
    const qsizetype base = 48;
    const quint32 toc = word(base);
    qsizetype path = 0;
    for (quint32 i = 0; i < word(base + toc + 16); ++i)
        if (word(base + toc + 20 + 12 * i) == 0x1004)
            path = base + word(base + toc + 24 + 12 * i);
    ASSERT_GT(path, 0);
    ASSERT_EQ(Bookmark::parse(blob)->pathComponents.size(), 6);
    for (quint32 at = 0; at < word(path); at += 4)
        qToLittleEndian(word(path + 8), blob.data() + path + 8 + at);
    EXPECT_FALSE(Bookmark::parse(blob).has_value());
}
