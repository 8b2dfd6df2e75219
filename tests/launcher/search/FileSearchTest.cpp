/*
 * Checks how typed text becomes a list of files: update() takes each edit, the search waits out a
 * short delay or a flush(), the finder in place gets the trimmed text, and its answer becomes
 * results(). The cases before the last use a fake finder that records requests, so the test
 * decides when and in which order answers arrive. The last case runs LocalFileFinder on real files
 * in a temporary folder and waits for its worker.
 */
#include "launcher/search/FileSearch.h"

#include "core/search/FileIndex.h"
#include "platform/Platform.h"
#include "platform/local/LocalFileFinder.h"
#include "support/FakeFileFinder.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

// Members are built in this order and destroyed in reverse. The fake must exist before finderScope
// installs it, and both scopes must stand before shared() is called, so that `search` refers to
// the instance that is current under them.
struct SearchFixture {
    std::shared_ptr<FakeFileFinder> finder = std::make_shared<FakeFileFinder>();
    PlatformScope<FileFinder> finderScope{finder};
    Shared<FileSearch>::Scope searchScope;
    FileSearch& search = FileSearch::shared();

    static QList<QUrl> urls(const QStringList& paths) {
        QList<QUrl> out;
        for (const QString& p : paths)
            out.append(QUrl::fromLocalFile(p));
        return out;
    }
};

} // namespace

TEST(FileSearchTest, OnlyTextsThatCanNameAFileAreSearched) {
    SearchFixture t;
    struct Case {
        const char* text;
        const char* searched; // nullptr: no search, the list empties
    };
    // What counts is the trimmed text in characters: "é" is two bytes in UTF-8 and the emoji two
    // units in a QString, yet each counts as one and falls short of the two in "ab". ":smile" and
    // "2+3" are long enough but are refused all the same.
    const Case cases[] = {
        {"a", nullptr},
        {"  word \t", "word"},
        {":smile", nullptr},
        {"2+3", nullptr},
        {"ab", "ab"},
        {"é", nullptr},
        {"\xF0\x9F\x91\x8D", nullptr}, // one emoji is one
                                       // character
        {"", nullptr},
    };
    for (const Case& c : cases) {
        // Each case starts with one old result, so that an emptied list and a kept one can be told
        // apart.
        t.search.setResults(SearchFixture::urls({QStringLiteral("/h/old.txt")}),
                            QStringLiteral("old"));
        // One fixture serves all the cases; dropping earlier requests makes index 0 below this
        // case's own.
        t.finder->requests.clear();
        t.search.update(QString::fromUtf8(c.text));
        if (!c.searched) {
            EXPECT_FALSE(t.search.pending()) << c.text;
            EXPECT_TRUE(t.search.results().isEmpty()) << c.text;
            continue;
        }
        EXPECT_TRUE(t.search.pending()) << c.text;
        EXPECT_EQ(t.search.results().size(), 1) << "the old list stays while waiting";
        // Sends the waiting search now, without sitting out the delay.
        t.search.flush();
        ASSERT_EQ(t.finder->requests.size(), 1) << c.text;
        EXPECT_EQ(t.finder->requests[0].text, QString::fromUtf8(c.searched));
        EXPECT_EQ(t.finder->requests[0].limit, FileSearch::kLimit);
    }
}

TEST(FileSearchTest, EditsWithinTheDelaySearchOnceForTheLastText) {
    SearchFixture t;
    for (const char* text : {"re", "rep", "repo", "repor"})
        t.search.update(QString::fromLatin1(text));
    // The event loop has not run since the first edit, so the delay cannot have ended yet.
    EXPECT_TRUE(t.finder->requests.isEmpty());
    // The real delay passes on the event loop; nothing else is searched.
    ASSERT_TRUE(waitUntil([&] { return !t.search.pending(); }));
    ASSERT_EQ(t.finder->requests.size(), 1);
    EXPECT_EQ(t.finder->requests[0].text, QStringLiteral("repor"));
}

TEST(FileSearchTest, ASlowOlderAnswerNeverReplacesANewerOne) {
    SearchFixture t;
    QSignalSpy changed(&t.search, &FileSearch::resultsChanged);
    t.search.update(QStringLiteral("rep"));
    t.search.flush();
    t.search.update(QStringLiteral("repo"));
    t.search.flush();
    ASSERT_EQ(t.finder->requests.size(), 2);
    // The number is the position of the request: the newer one, 1, is answered before the older
    // one, 0.
    t.finder->answer(1, {QStringLiteral("/h/repo.txt")});
    t.finder->answer(0, {QStringLiteral("/h/rep-old.txt")});
    EXPECT_EQ(t.search.results(), SearchFixture::urls({QStringLiteral("/h/repo.txt")}));
    EXPECT_EQ(t.search.resultsQuery(), QStringLiteral("repo"));
    // Two answers but one signal: the late one is dropped without announcing a change.
    EXPECT_EQ(changed.count(), 1);

    // A text that stops qualifying drops the answer still on its way.
    t.search.update(QStringLiteral("report"));
    t.search.flush();
    t.search.update(QStringLiteral("r"));
    // "report" was the third request, index 2. Its answer comes after "r", which is too short to
    // search, has already emptied the list.
    t.finder->answer(2, {QStringLiteral("/h/report.txt")});
    EXPECT_TRUE(t.search.results().isEmpty());
    EXPECT_FALSE(t.search.running());
}

TEST(FileSearchTest, ReturnUsesOnlyResultsThatAnswerTheCurrentText) {
    SearchFixture t;
    t.search.update(QStringLiteral("rep"));
    t.search.flush();
    t.finder->answer(0, {QStringLiteral("/h/rep.txt")});
    // The user types on; until the new search answers, the old list shows
    // but is not what Return opens.
    t.search.update(QStringLiteral("repo"));
    EXPECT_EQ(t.search.results().size(), 1);
    EXPECT_TRUE(t.search.resultsFor(QStringLiteral("repo")).isEmpty());
    // The text is trimmed before it is compared, so " rep " still matches the results for "rep".
    EXPECT_EQ(t.search.resultsFor(QStringLiteral(" rep ")).size(), 1);
    t.search.flush();
    t.finder->answer(1, {QStringLiteral("/h/repo.txt")});
    EXPECT_EQ(t.search.resultsFor(QStringLiteral("repo")),
              SearchFixture::urls({QStringLiteral("/h/repo.txt")}));

    // No hit: an empty list, nothing left running.
    t.search.update(QStringLiteral("zzz"));
    t.search.flush();
    t.finder->answer(2, {});
    EXPECT_TRUE(t.search.results().isEmpty());
    EXPECT_FALSE(t.search.running());
}

TEST(FileSearchTest, OpeningTheLauncherEmptiesTheListAndRefreshesTheIndex) {
    SearchFixture t;
    t.search.setResults(SearchFixture::urls({QStringLiteral("/h/a.txt")}), QStringLiteral("a"));
    // An empty text is what stands for the opening here: it empties the list and also calls
    // prepare() on the finder.
    t.search.update(QString());
    EXPECT_TRUE(t.search.results().isEmpty());
    EXPECT_EQ(t.finder->prepares, 1);
}

TEST(FileSearchTest, TheLocalFinderAnswersFromTheIndexItBuildsOnAWorker) {
    QTemporaryDir home;
    // One call makes both docs and docs/.git. The file inside .git matches by name and must still
    // be left out of the answer.
    QDir().mkpath(home.filePath(QStringLiteral("docs/.git")));
    for (const char* name : {"docs/budget 2026.ods", "docs/.git/budget", "budget.txt"}) {
        QFile f(home.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    LocalFileFinder finder(home.path(), home.filePath(QStringLiteral("recent.xbel")));
    // The callback writes to these locals by reference after find() has returned, so they must
    // outlive the wait below.
    QStringList found;
    bool answered = false;
    finder.find(QStringLiteral("BUDGET"), 8, [&](const QStringList& paths) {
        found = paths;
        answered = true;
    });
    EXPECT_FALSE(answered) << "answers never arrive inside find()";
    EXPECT_TRUE(finder.building());
    ASSERT_TRUE(waitUntil([&] { return answered; }));
    // Sorted because the order of the hits is not what this step checks.
    found.sort();
    EXPECT_EQ(found, (QStringList{home.filePath(QStringLiteral("budget.txt")),
                                  home.filePath(QStringLiteral("docs/budget 2026.ods"))}));

    // The desktop records a use of the spreadsheet: the next opening takes the
    // new date without walking again, and the spreadsheet comes first.
    const QString ods = home.filePath(QStringLiteral("docs/budget 2026.ods"));
    QFile list(home.filePath(QStringLiteral("recent.xbel")));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write(
        QStringLiteral("<xbel><bookmark href=\"%1\" visited=\"2026-05-01T10:00:00Z\"/></xbel>")
            .arg(QUrl::fromLocalFile(ods).toString())
            .toUtf8());
    // Closing writes the buffered text to disk, so that prepare() reads the complete list.
    list.close();
    LocalFileFinder& recent = finder;
    const FileIndex* walked = recent.index().get();
    recent.prepare();
    ASSERT_TRUE(waitUntil([&] { return !recent.building(); }));
    // A different address shows that a new index object has replaced the walked one.
    ASSERT_NE(recent.index().get(), walked);
    QStringList first;
    // Both budget files match, so a limit of 1 shows which of them ranks first.
    recent.find(QStringLiteral("budget"), 1, [&](const QStringList& paths) { first = paths; });
    ASSERT_TRUE(waitUntil([&] { return !first.isEmpty(); }));
    EXPECT_EQ(first, QStringList{ods});
    const FileIndex* before = recent.index().get();
    recent.prepare(); // young index, unchanged list: nothing is re-read
    ASSERT_TRUE(waitUntil([&] { return !recent.building(); }));
    EXPECT_EQ(recent.index().get(), before);
}
