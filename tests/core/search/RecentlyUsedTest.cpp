#include "core/search/RecentlyUsed.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace velmora;

namespace {

/// One bookmark of `path` used by an application.
QString bookmark(const QString& path, const QString& appName, const QString& exec,
                 const QString& when) {
    return QStringLiteral(
               R"(  <bookmark href="%1" added="2026-01-01T00:00:00Z" modified="2026-01-01T00:00:00Z">
    <info><metadata owner="http://freedesktop.org"><bookmark:applications>
      <bookmark:application name="%2" exec="%3" modified="%4" count="1"/>
    </bookmark:applications></metadata></info>
  </bookmark>
)")
        .arg(QUrl::fromLocalFile(path).toString(), appName.toHtmlEscaped(), exec.toHtmlEscaped(),
             when);
}

QByteArray xbel(const QString& body) {
    return (QStringLiteral("<?xml version=\"1.0\"?>\n<xbel version=\"1.0\" "
                           "xmlns:bookmark=\"http://www.freedesktop.org/standards/"
                           "desktop-bookmarks\">\n") +
            body + QStringLiteral("</xbel>\n"))
        .toUtf8();
}

} // namespace

TEST(RecentlyUsedTest, ProgramOfAnExecLine) {
    const struct {
        const char* exec;
        const char* program;
    } cases[] = {
        {"'gedit %u'", "gedit"},                          // a whole command quoted as one word
        {"/usr/bin/firefox %u", "firefox"},               // a path is reduced to its file name
        {"\"/opt/My Editor/editor\" --new %f", "editor"}, // a quoted program with spaces
        {"  mousepad  ", "mousepad"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecentlyUsed::program(QString::fromUtf8(c.exec)), QString::fromUtf8(c.program))
            << c.exec;
}

TEST(RecentlyUsedTest, FilesOfOneAppNewestFirstExistingOnlyAtMostTheLimit) {
    QTemporaryDir dir;
    const auto file = [&](const QString& name) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return path;
    };
    QString body;
    // Twelve notes by the editor, a minute apart, the file order oldest first.
    for (int i = 0; i < 12; ++i)
        body += bookmark(file(QStringLiteral("note-%1.txt").arg(i, 2, 10, QLatin1Char('0'))),
                         QStringLiteral("Exampledit"), QStringLiteral("'exampledit %u'"),
                         QStringLiteral("2026-03-01T10:%1:00Z").arg(i, 2, 10, QLatin1Char('0')));
    // Gone from the disk, newest of all: left out.
    body += bookmark(dir.filePath(QStringLiteral("gone.txt")), QStringLiteral("exampledit"),
                     QStringLiteral("exampledit %u"), QStringLiteral("2026-03-02T10:00:00Z"));
    // Another app's file.
    body += bookmark(file(QStringLiteral("photo.png")), QStringLiteral("viewer"),
                     QStringLiteral("viewer %u"), QStringLiteral("2026-03-03T10:00:00Z"));
    // Matched by the registered name only (the program is a wrapper).
    body += bookmark(file(QStringLiteral("by-name.txt")), QStringLiteral("Example Edit"),
                     QStringLiteral("flatpak run org.example.Edit %u"),
                     QStringLiteral("2026-03-01T11:00:00Z"));
    const QList<RecentlyUsed::Bookmark> list = RecentlyUsed::bookmarks(xbel(body));
    ASSERT_EQ(list.size(), 15);

    QStringList expected = {dir.filePath(QStringLiteral("by-name.txt"))};
    for (int i = 11; i >= 3; --i)
        expected.append(
            dir.filePath(QStringLiteral("note-%1.txt").arg(i, 2, 10, QLatin1Char('0'))));
    EXPECT_EQ(RecentlyUsed::filesUsedBy(list, QStringLiteral("/usr/bin/exampledit"),
                                        QStringLiteral("Example Edit"), 10),
              expected);

    // The program alone also finds the notes; nothing matches an empty app.
    EXPECT_EQ(RecentlyUsed::filesUsedBy(list, QStringLiteral("exampledit"), {}, 2),
              (QStringList{dir.filePath(QStringLiteral("note-11.txt")),
                           dir.filePath(QStringLiteral("note-10.txt"))}));
    EXPECT_TRUE(RecentlyUsed::filesUsedBy(list, {}, {}, 10).isEmpty());
    EXPECT_EQ(RecentlyUsed::filesUsedBy(list, {}, QStringLiteral("VIEWER"), 10),
              QStringList{dir.filePath(QStringLiteral("photo.png"))});

    // The last-used dates of the file search read the same bookmarks.
    EXPECT_EQ(RecentlyUsed::parse(xbel(body)).size(), 15);
}

// A FIFO (or a device) in place of the list must never block the reader: a
// menu reads the list on the main thread, and a quit waits for the file
// search that reads it on a worker.
TEST(RecentlyUsedTest, AFifoInPlaceOfTheListIsNotWaitedOn) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("recently-used.xbel"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    auto reading = std::async(std::launch::async, [&] { return RecentlyUsed::load(path); });
    if (reading.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "reading a FIFO blocked";
        // Lets the blocked reader go: a writer opens and leaves at once.
        ::close(::open(QFile::encodeName(path).constData(), O_WRONLY));
    }
    EXPECT_TRUE(reading.get().isEmpty());
}
