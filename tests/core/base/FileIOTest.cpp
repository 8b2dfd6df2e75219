/*
 * Exercises file reading and writing on real files in temporary folders that are removed when a
 * test ends. The first tests cover plain paths: the size cap, the refusal of anything but regular
 * files, and the moving aside of files that don't decode before they would be replaced. The later
 * ones cover the calls that take a root and a relative path, where a link below the root stops the
 * call. A fixed clock makes the names of files moved aside predictable.
 */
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
    // Neither a nor a/b exists yet, so the write has to make the missing folders itself.
    const QString path = dir.filePath(QStringLiteral("a/b/file.json"));
    ASSERT_TRUE(FileIO::writeAtomically(path, QByteArray(100000, 'x')));
    EXPECT_EQ(FileIO::read(path, 100000).value().size(), 100000);
    // The cap is inclusive: 100000 bytes pass a cap of 100000 and fail one of 99999, without a
    // shortened result.
    EXPECT_FALSE(FileIO::read(path, 99999).has_value());
    EXPECT_FALSE(FileIO::read(dir.filePath(QStringLiteral("missing"))).has_value());
    ASSERT_TRUE(FileIO::writeAtomically(path, QByteArray()));
    // An empty file gives a value that is empty, which keeps it apart from a missing file, where
    // there is no value.
    EXPECT_EQ(FileIO::read(path).value(), QByteArray());
}

TEST(FileIOTest, ReadOpensOnlyRegularFilesAndNeverWaits) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    // Opening a FIFO for reading normally blocks until a writer appears, and none does here, so a
    // plain open would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = dir.filePath(QStringLiteral("zero"));
    // Reading /dev/zero never reaches an end. The check has to judge what the link leads to, since
    // the link to a plain file below is accepted.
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
        // Fresh for each row, so the last row also shows that a successful read leaves the reason
        // empty.
        QString why;
        const auto data = FileIO::read(row.path, 1024, &why);
        EXPECT_EQ(data.has_value(), row.regular) << row.name;
        EXPECT_EQ(FileIO::isRegularFile(row.path), row.regular) << row.name;
        EXPECT_EQ(why, QString::fromUtf8(row.why)) << row.name;
    }
    QString why;
    // The file holds five bytes, one more than the cap.
    EXPECT_FALSE(FileIO::read(plain, 4, &why));
    EXPECT_EQ(why, QStringLiteral("It is larger than 4 bytes."));
}

TEST(FileIOTest, UndecodableFilesAreSetAsideBeforeAWrite) {
    QTemporaryDir dir;
    // With the time fixed, the suffix of a file moved aside is known in advance, and two moves
    // fall in the same millisecond.
    ClockScope clock(std::make_shared<ManualClock>(QDateTime::fromMSecsSinceEpoch(1700000000123)));
    const QString path = dir.filePath(QStringLiteral("layout.json"));
    // Stands in for a real decoder: whatever begins with a brace counts as readable.
    const auto decodes = [](const QByteArray& data) { return data.startsWith('{'); };

    ASSERT_TRUE(FileIO::writeAtomically(path, "{good}"));
    // True means that the path may be written now, whether the file was good and stayed or was bad
    // and moved away.
    EXPECT_TRUE(FileIO::setAsideIfUndecodable(path, decodes));
    EXPECT_EQ(FileIO::read(path).value(), QByteArray("{good}")); // a good file stays

    ASSERT_TRUE(FileIO::writeAtomically(path, "garbage"));
    EXPECT_TRUE(FileIO::setAsideIfUndecodable(path, decodes));
    EXPECT_FALSE(QFileInfo::exists(path));
    const QString aside = path + QStringLiteral(".unreadable-1700000000123");
    EXPECT_EQ(FileIO::read(aside).value(), QByteArray("garbage"));

    // A second unreadable file in the same millisecond does not replace the first.
    ASSERT_TRUE(FileIO::writeAtomically(path, "more garbage"));
    // This call moves the file without asking a decoder and returns the new path, which the test
    // needs because the expected name is already taken.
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
    // The name has 240 + 5 = 245 bytes and fits the usual limit of 255. The suffix adds 12
    // characters and 13 digits, which makes 270.
    ASSERT_TRUE(FileIO::writeAtomically(path, "not a list"));
    EXPECT_FALSE(FileIO::setAsideIfUndecodable(path, [](const QByteArray&) { return false; }));

    QString error;
    // When the old bytes can't be moved away, the save has to fail with a message and leave them
    // where they are.
    EXPECT_FALSE(Workspace::save({}, path, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(FileIO::read(path).value(), QByteArray("not a list"));
}

namespace {

/// Everything below `folder` (links as links), with each file's content.
QStringList treeOf(const QString& folder) {
    QStringList out;
    QDir dir(folder);
    // Sorting by name makes two lists of an unchanged tree equal. The hidden and system filters
    // bring in dot files and dangling links, which would otherwise go unnoticed.
    for (const QFileInfo& info : dir.entryInfoList(
             QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name)) {
        // Asked before isDir, which is also true for a link to a folder; the walk would otherwise
        // leave the tree through it.
        if (info.isSymLink())
            out << info.fileName() + QStringLiteral(" -> ") + info.symLinkTarget();
        else if (info.isDir())
            for (const QString& inner : treeOf(info.filePath()))
                out << info.fileName() + QLatin1Char('/') + inner;
        else
            out << info.fileName() + QStringLiteral(": ") +
                       QString::fromUtf8(FileIO::read(info.filePath()).value_or("?"));
    }
    return out;
}

} // namespace

// A folder shared with other computers may hold links a sync client
// carried in: below it nothing is read or written through one, and nothing
// outside it is made.
TEST(FileIOTest, NoLinkBelowASharedFolderIsFollowed) {
    // The rows put the link at the file or at its folder, and let it point to something that
    // exists or to nothing.
    const struct Row {
        const char* name;
        /// Makes the case in `root`, with `outside` the folder links point to.
        void (*make)(const QString& root, const QString& outside);
        /// Where the link is, relative to the root; empty when none.
        const char* link;
    } rows[] = {
        {"the file links to a file elsewhere",
         [](const QString& root, const QString& outside) {
             QDir().mkpath(root + "/velmora");
             QFile::link(outside + "/thesis.txt", root + "/velmora/setup.velmora");
         },
         "velmora/setup.velmora"},
        {"the file is a dangling link",
         [](const QString& root, const QString& outside) {
             QDir().mkpath(root + "/velmora");
             QFile::link(outside + "/new.txt", root + "/velmora/setup.velmora");
         },
         "velmora/setup.velmora"},
        {"the folder links to a folder elsewhere",
         [](const QString& root, const QString& outside) {
             QFile::link(outside, root + "/velmora");
         },
         "velmora"},
        {"the folder is a dangling link",
         [](const QString& root, const QString& outside) {
             QFile::link(outside + "/gone", root + "/velmora");
         },
         "velmora"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        const QString root = dir.filePath("Sync");
        const QString outside = dir.filePath("Documents");
        QDir().mkpath(root);
        QDir().mkpath(outside);
        ASSERT_TRUE(FileIO::writeAtomically(outside + "/thesis.txt", "my thesis"));
        row.make(root, outside);
        // The snapshot covers both Sync and Documents, so a write through the link shows up as
        // well as one beside it.
        const QStringList before = treeOf(dir.path());
        const QString link = root + QLatin1Char('/') + QString::fromLatin1(row.link);

        EXPECT_EQ(FileIO::entryBelow(root, "velmora/setup.velmora").kind,
                  FileIO::Entry::Kind::link);
        // The path reported is that of the link itself. When the folder is the link, that is
        // velmora under the root, not the file asked for.
        EXPECT_EQ(FileIO::entryBelow(root, "velmora/setup.velmora").link, link);
        QString error;
        QString metLink;
        EXPECT_FALSE(FileIO::readBelow(root, "velmora/setup.velmora", 1024, &error, &metLink));
        EXPECT_EQ(metLink, link);
        EXPECT_TRUE(error.contains(link)) << error.toStdString();
        // Cleared so that the write has to report the link itself; the path left by the read would
        // satisfy the check below.
        metLink.clear();
        EXPECT_FALSE(
            FileIO::writeAtomicallyBelow(root, "velmora/setup.velmora", "{}", &error, &metLink));
        EXPECT_EQ(metLink, link);
        EXPECT_EQ(treeOf(dir.path()), before) << "nothing written, made or moved";
    }
}

TEST(FileIOTest, AFileBelowASharedFolderIsWrittenWholeInItsPlace) {
    QTemporaryDir dir;
    // The shared folder itself may be reached through a link: the user chose it.
    QDir().mkpath(dir.filePath("real/Sync"));
    ASSERT_TRUE(QFile::link(dir.filePath("real/Sync"), dir.filePath("Sync")));
    const QString root = dir.filePath("Sync");
    // Starts filled to show that a call which meets no link empties it.
    QString metLink = "stale";
    ASSERT_TRUE(
        FileIO::writeAtomicallyBelow(root, "velmora/setup.velmora", "first", nullptr, &metLink));
    EXPECT_TRUE(metLink.isEmpty());
    const QString file = dir.filePath("real/Sync/velmora/setup.velmora");
    // Sets a known mode that the second write has to carry over to the new content.
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(FileIO::writeAtomicallyBelow(root, "velmora/setup.velmora", "second"));
    EXPECT_EQ(FileIO::readBelow(root, "velmora/setup.velmora", 1024), QByteArray("second"));
    // Qt reports the rights of the current user apart from those of the owner. The test owns the
    // file, so both pairs are expected.
    EXPECT_EQ(QFile::permissions(file),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser)
        << "the file keeps its mode";
    // Hidden files are listed too, since a temporary file may have a name that starts with a dot.
    EXPECT_EQ(QDir(dir.filePath("real/Sync/velmora")).entryList(QDir::Files | QDir::Hidden),
              QStringList{"setup.velmora"})
        << "no temporary file is left";
    const FileIO::Entry entry = FileIO::entryBelow(root, "velmora/setup.velmora");
    EXPECT_EQ(entry.kind, FileIO::Entry::Kind::file);
    EXPECT_EQ(entry.size, 6);

    // Nothing else is taken for the file, and no path leaves the folder.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("real/Sync/velmora/folder")));
    EXPECT_EQ(FileIO::entryBelow(root, "velmora/folder").kind, FileIO::Entry::Kind::other);
    EXPECT_FALSE(FileIO::writeAtomicallyBelow(root, "velmora/folder", "x"));
    EXPECT_EQ(FileIO::entryBelow(root, "velmora/missing").kind, FileIO::Entry::Kind::missing);
    EXPECT_FALSE(FileIO::writeAtomicallyBelow(root, "../escape", "x"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("escape")));
    QString error;
    EXPECT_FALSE(FileIO::readBelow(root, "velmora/setup.velmora", 3, &error));
    EXPECT_EQ(error, "It is larger than 3 bytes.");
}
