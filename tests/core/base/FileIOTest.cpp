#include "core/base/FileIO.h"
#include "core/base/Clock.h"
#include "core/workspaces/Workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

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

TEST(FileIOTest, ReadOpensOnlyRegularFilesAndNeverWaits) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = dir.filePath(QStringLiteral("zero"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString plain = dir.filePath(QStringLiteral("plain"));
    ASSERT_TRUE(FileIO::writeAtomically(plain, "bytes"));
    const QString linked = dir.filePath(QStringLiteral("linked"));
    ASSERT_TRUE(QFile::link(plain, linked));

    const struct Row {
        const char* name;
        QString path;
        bool regular;
        const char* why;
    } rows[] = {
        {"FIFO nobody writes to", fifo, false, "It isn’t a regular file."},
        {"link to a device", zero, false, "It isn’t a regular file."},
        {"folder", dir.path(), false, "It isn’t a regular file."},
        {"missing", dir.filePath(QStringLiteral("none")), false, "The file doesn’t exist."},
        {"link to a regular file", linked, true, ""},
    };
    for (const Row& row : rows) {
        QString why;
        const auto data = FileIO::read(row.path, 1024, &why);
        EXPECT_EQ(data.has_value(), row.regular) << row.name;
        EXPECT_EQ(FileIO::isRegularFile(row.path), row.regular) << row.name;
        EXPECT_EQ(why, QString::fromUtf8(row.why)) << row.name;
    }
    QString why;
    EXPECT_FALSE(FileIO::read(plain, 4, &why));
    EXPECT_EQ(why, QStringLiteral("It is larger than 4 bytes."));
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
