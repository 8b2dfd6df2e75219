#include "core/base/FileIO.h"
#include "core/base/Clock.h"
#include "core/workspaces/Workspace.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velmora;

TEST(FileIOTest, ReadHonoursTheSizeCap) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a/b/file.json"));
    ASSERT_TRUE(FileIO::writeAtomically(path, QByteArray(100000, 'x')));
    EXPECT_EQ(FileIO::read(path, 100000).value().size(), 100000);
    EXPECT_FALSE(FileIO::read(path, 99999).has_value());
    EXPECT_FALSE(FileIO::read(dir.filePath(QStringLiteral("missing"))).has_value());
    ASSERT_TRUE(FileIO::writeAtomically(path, QByteArray()));
    EXPECT_EQ(FileIO::read(path).value(), QByteArray());
}

TEST(FileIOTest, UndecodableFilesAreSetAsideBeforeAWrite) {
    QTemporaryDir dir;
    ClockScope clock(std::make_shared<ManualClock>(QDateTime::fromMSecsSinceEpoch(1700000000123)));
    const QString path = dir.filePath(QStringLiteral("layout.json"));
    const auto decodes = [](const QByteArray& data) { return data.startsWith('{'); };

    ASSERT_TRUE(FileIO::writeAtomically(path, "{good}"));
    EXPECT_TRUE(FileIO::setAsideIfUndecodable(path, decodes));
    EXPECT_EQ(FileIO::read(path).value(), QByteArray("{good}")); // a good file stays

    ASSERT_TRUE(FileIO::writeAtomically(path, "garbage"));
    EXPECT_TRUE(FileIO::setAsideIfUndecodable(path, decodes));
    EXPECT_FALSE(QFileInfo::exists(path));
    const QString aside = path + QStringLiteral(".unreadable-1700000000123");
    EXPECT_EQ(FileIO::read(aside).value(), QByteArray("garbage"));

    // A second unreadable file in the same millisecond does not replace the first.
    ASSERT_TRUE(FileIO::writeAtomically(path, "more garbage"));
    const auto second = FileIO::setAside(path);
    ASSERT_TRUE(second.has_value());
    EXPECT_NE(*second, aside);
    EXPECT_EQ(FileIO::read(aside).value(), QByteArray("garbage"));
    EXPECT_FALSE(FileIO::setAside(path).has_value()); // nothing left to move
}

TEST(FileIOTest, AFileThatCannotBeSetAsideIsNeverOverwritten) {
    QTemporaryDir dir;
    // A name so long that "<name>.unreadable-<ms>" exceeds the file-name limit,
    // so the move aside fails.
    const QString path = dir.filePath(QString(240, QLatin1Char('w')) + QStringLiteral(".json"));
    ASSERT_TRUE(FileIO::writeAtomically(path, "not a list"));
    EXPECT_FALSE(FileIO::setAsideIfUndecodable(path, [](const QByteArray&) { return false; }));

    QString error;
    EXPECT_FALSE(Workspace::save({}, path, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(FileIO::read(path).value(), QByteArray("not a list"));
}
