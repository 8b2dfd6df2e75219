/*
 * Tests the file name index on real temporary folders and on lists made in memory, and the reader
 * that supplies its last-used dates. RecentlyUsed::parse turns bookmark XML into a map from path
 * to time; FileIndex::build walks a home folder with that map, and query() returns matching paths
 * in order of use and then of modification. The fixture sets modification times from a fixed
 * moment, so the expected order does not depend on how fast the files are written.
 */
#include "core/search/FileIndex.h"
#include "core/search/RecentlyUsed.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

/// A home folder of files made by the test.
struct FixtureHome {
    // Deletes the folder when the fixture goes out of scope, so the paths it hands out are good
    // only while it lives.
    QTemporaryDir dir;
    QString path() const { return dir.path(); }
    QString file(const QString& relative) const { return dir.filePath(relative); }
    /// Writes `relative`, last modified `minutesAgo` before a fixed moment.
    QString write(const QString& relative, int minutesAgo = 0) {
        const QString full = file(relative);
        QDir().mkpath(QFileInfo(full).path());
        QFile f(full);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        // The byte must reach the disk before the time is set: a write left in the buffer until
        // the file closes would replace the chosen time with the current one.
        f.flush();
        f.setFileTime(base().addSecs(-60 * minutesAgo), QFileDevice::FileModificationTime);
        return full;
    }
    static QDateTime base() { return QDateTime(QDate(2026, 5, 1), QTime(12, 0), Qt::UTC); }
    QStringList relative(const QStringList& paths) const {
        QStringList out;
        for (const QString& p : paths)
            out.append(p.mid(path().size() + 1));
        return out;
    }
};

} // namespace

TEST(FileIndexTest, TheWalkLeavesOutHiddenLibraryModulesAndBundles) {
    FixtureHome home;
    // Only this file, the draft below and the "reports" folder should be found. The others match
    // "report" in their own name or path but are hidden, or lie under a hidden folder, Library,
    // node_modules or an .app bundle; Reporter.app itself is left out too.
    home.write(QStringLiteral("report.txt"));
    home.write(QStringLiteral("docs/2026/Report draft.md"));
    home.write(QStringLiteral("Library/Preferences/report.plist"));
    home.write(QStringLiteral("docs/Library/report-inside-library.txt"));
    home.write(QStringLiteral(".config/report.txt"));
    home.write(QStringLiteral(".report-hidden"));
    home.write(QStringLiteral("code/app/node_modules/pkg/report.md"));
    home.write(QStringLiteral("Reporter.app/Contents/Info.plist"));
    home.write(QStringLiteral("Reporter.app/Contents/report.txt"));
    QDir().mkpath(home.file(QStringLiteral("reports")));
    // A link back up must not be followed (it would walk forever).
    QFile::link(home.path(), home.file(QStringLiteral("docs/loop")));

    const FileIndex index = FileIndex::build(home.path(), {});
    // The cap was not reached, so a name missing below was excluded and not merely cut off.
    EXPECT_FALSE(index.full());
    QStringList found = home.relative(index.query(QStringLiteral("report"), 20));
    found.sort();
    EXPECT_EQ(found, (QStringList{QStringLiteral("docs/2026/Report draft.md"),
                                  QStringLiteral("report.txt"), QStringLiteral("reports")}));
    // The home prefix is cut off but the leading slash stays, so the folders above the temporary
    // home have no say in the check.
    for (const QString& p : index.paths())
        EXPECT_FALSE(FileIndex::excludedPath(p.mid(home.path().size()))) << p.toStdString();
}

TEST(FileIndexTest, MatchingIgnoresCaseDiacriticsWidthAndOuterSpaces) {
    // These items carry no dates and no file exists for them, so matching is tested apart from the
    // walk. "txt" fits two names and also pins which of them comes first.
    const FileIndex index = FileIndex::fromItems({
        {QStringLiteral("/h/Résumé 2026.pdf"), {}, {}},
        {QStringLiteral("/h/notes.txt"), {}, {}},
        {QStringLiteral("/h/ＦＵＬＬ width.txt"), {}, {}},
    });
    struct Case {
        const char* text;
        const char* first; // nullptr: no match
    };
    const Case cases[] = {
        {"resume", "/h/Résumé 2026.pdf"},
        {"RÉSUMÉ", "/h/Résumé 2026.pdf"},
        {"  me 20\t", "/h/Résumé 2026.pdf"},
        {"full", "/h/ＦＵＬＬ width.txt"},
        {"txt", "/h/notes.txt"},
        {"   ", nullptr},
        {"s.txt\n/h", nullptr}, // never across two names
        {"zzz", nullptr},
    };
    for (const Case& c : cases) {
        const QStringList hits = index.query(QString::fromUtf8(c.text));
        if (!c.first) {
            EXPECT_TRUE(hits.isEmpty()) << c.text;
        } else {
            ASSERT_FALSE(hits.isEmpty()) << c.text;
            EXPECT_EQ(hits.first(), QString::fromUtf8(c.first)) << c.text;
        }
    }
}

TEST(FileIndexTest, RecentlyUsedFirstThenModifiedAndAtMostTheLimit) {
    FixtureHome home;
    // 20 eligible matches, modified a minute apart; two were used recently.
    for (int i = 0; i < 20; ++i)
        home.write(QStringLiteral("plans/plan-%1.txt").arg(i, 2, 10, QLatin1Char('0')), i);
    // plan-19 has the oldest modification time of the twenty, so only its recorded use can bring
    // it to the front.
    const QString used = home.file(QStringLiteral("plans/plan-19.txt"));
    const QString usedEarlier = home.file(QStringLiteral("plans/plan-10.txt"));
    // Each bookmark hides its latest time in a different place: plan-10 in "visited" (1 April),
    // plan-19 in the application entry (30 April). Reading just the bookmark's own "modified"
    // would make them equal, and skipping the application entry would put plan-10 first.
    const QByteArray xbel =
        QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0" xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks">
  <bookmark href="%1" added="2026-01-01T10:00:00Z" modified="2026-01-01T10:00:00Z"
            visited="2026-04-01T09:00:00.123456Z"/>
  <bookmark href="%2" added="2026-01-01T10:00:00Z" modified="2026-01-01T10:00:00Z">
    <info><metadata><bookmark:applications>
      <bookmark:application name="ed" exec="ed %u" modified="2026-04-30T08:00:00Z" count="2"/>
    </bookmark:applications></metadata></info>
  </bookmark>
</xbel>)")
            .arg(QUrl::fromLocalFile(usedEarlier).toString(), QUrl::fromLocalFile(used).toString())
            .toUtf8();
    const QHash<QString, QDateTime> recent = RecentlyUsed::parse(xbel);
    ASSERT_EQ(recent.size(), 2);

    const FileIndex index = FileIndex::build(home.path(), recent);
    // The default limit is 8: the two used files, then the six newest of the rest.
    EXPECT_EQ(
        home.relative(index.query(QStringLiteral("plan-"))),
        (QStringList{QStringLiteral("plans/plan-19.txt"), QStringLiteral("plans/plan-10.txt"),
                     QStringLiteral("plans/plan-00.txt"), QStringLiteral("plans/plan-01.txt"),
                     QStringLiteral("plans/plan-02.txt"), QStringLiteral("plans/plan-03.txt"),
                     QStringLiteral("plans/plan-04.txt"), QStringLiteral("plans/plan-05.txt")}));

    // Fresh dates reorder the same names without walking again.
    const FileIndex none = index.withLastUsed({});
    EXPECT_EQ(
        home.relative(none.query(QStringLiteral("plan-"), 2)),
        (QStringList{QStringLiteral("plans/plan-00.txt"), QStringLiteral("plans/plan-01.txt")}));
}

TEST(FileIndexTest, TheWalkStopsAtTheCapShallowNamesFirst) {
    FixtureHome home;
    for (int i = 0; i < 4; ++i)
        home.write(QStringLiteral("top-%1.txt").arg(i));
    for (int i = 0; i < 10; ++i)
        home.write(QStringLiteral("deep/down/file-%1.txt").arg(i));
    // The home holds 14 files and two folders, well over the cap of 6. Going down into "deep"
    // first could spend the cap there and lose some of the four top names.
    const FileIndex index = FileIndex::build(home.path(), {}, 6);
    EXPECT_TRUE(index.full());
    EXPECT_EQ(index.size(), 6);
    EXPECT_EQ(index.query(QStringLiteral("top-"), 10).size(), 4);

    std::atomic<bool> cancel{true};
    // The flag is already set when the walk starts, so nothing is collected.
    EXPECT_EQ(FileIndex::build(home.path(), {}, 100, &cancel).size(), 0);
}

TEST(FileIndexTest, OnlyTheFirstSixtyOfTheOrderAreLookedAt) {
    std::vector<FileIndex::Item> items;
    const QDateTime now = FixtureHome::base();
    // 100 matches; the 60 most recent lie under a Library folder.
    for (int i = 0; i < 100; ++i) {
        const QString folder =
            i < 60 ? QStringLiteral("/h/Library/Caches") : QStringLiteral("/h/w");
        items.push_back({folder + QStringLiteral("/log-%1").arg(i), {}, now.addSecs(-i)});
    }
    // query() cuts the ordered matches first and drops excluded paths afterwards. With the default
    // cut all 60 candidates lie under Library and nothing is left; a cut of 61 reaches log-60, the
    // first one outside it.
    EXPECT_TRUE(FileIndex::fromItems(items).query(QStringLiteral("log")).isEmpty());
    EXPECT_EQ(FileIndex::fromItems(items).query(QStringLiteral("log"), 8, 61),
              QStringList{QStringLiteral("/h/w/log-60")});
}

TEST(RecentlyUsedTest, ReadsLocalFilesWithTheirLatestTime) {
    const QByteArray xbel = R"(<?xml version="1.0"?>
<xbel>
  <bookmark href="file:///home/al/My%20File.txt" modified="2026-03-01T10:00:00Z" visited="2026-03-02T10:00:00Z"/>
  <bookmark href="https://example.org/x" modified="2026-03-01T10:00:00Z"/>
  <bookmark href="file:///home/al/no-time.txt"/>
  <bookmark href="file:///home/al/bad-time.txt" modified="yesterday"/>
  <bookmark href="file:///home/al/cut.txt" modified="2026-03-05T10:00:00Z">
)";
    // The later of the two times wins, 2 March over 1 March, and %20 becomes a space. The document
    // ends too early, yet the bookmark completed before that point is kept.
    const QHash<QString, QDateTime> recent = RecentlyUsed::parse(xbel);
    EXPECT_EQ(recent.value(QStringLiteral("/home/al/My File.txt")),
              QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC));
    EXPECT_EQ(recent.size(), 1); // the cut bookmark never closed

    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("recently-used.xbel"));
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(xbel);
    // One byte over the limit. The content still starts with a bookmark that parse() accepts, so
    // the empty result comes from the size check.
    f.resize(RecentlyUsed::kMaxBytes + 1);
    f.close();
    EXPECT_TRUE(RecentlyUsed::load(big).isEmpty());
    EXPECT_TRUE(RecentlyUsed::load(dir.filePath(QStringLiteral("missing.xbel"))).isEmpty());
}
