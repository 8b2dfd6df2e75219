// Re-indexing the workspaces and folders for the desktop's search.

#include "system/SpotlightIndex.h"

#include "modes/StandIns.h"
#include "platform/SearchIndex.h"
#include "support/BoardText.h"
#include "support/CapturedWarnings.h"
#include "support/FakeSearchIndex.h"
#include "support/ModelFixture.h"

#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace velmora::test;
using Counts = SpotlightIndex::Counts;

// A model with three workspaces and two folders, one of them empty, next to a recording search
// index. A full run therefore gives five records; the two loose apps are there to show that they
// are not indexed.
struct IndexFixture : ModelFixture {
    std::shared_ptr<FakeSearchIndex> index = std::make_shared<FakeSearchIndex>();
    // Declared before the model reference, so the fake index is installed by the time makeModel()
    // runs.
    PlatformScope<SearchIndex> indexScope{index};
    AppModel& m = makeModel();

    IndexFixture() {
        QList<Workspace> workspaces;
        for (const char* name : {"Writing", "Coding", "Music"}) {
            Workspace w;
            w.id = QUuid::createUuid();
            w.name = QString::fromUtf8(name);
            workspaces.append(w);
        }
        m.setWorkspaces(workspaces);
        Board board;
        board.tiles = {
            Tile::app(QStringLiteral("a")), Tile::folder(folder(QStringLiteral("Tools"), {"b"})),
            Tile::app(QStringLiteral("c")), Tile::folder(folder(QStringLiteral("Media"), {}))};
        m.setBoard(board);
    }

    void setSpotlight(bool on) {
        Prefs prefs = m.prefs();
        prefs.spotlight = on;
        m.setPrefs(prefs);
    }
};

TEST(SpotlightIndexTest, ABurstOfUpdatesLeadsToOneRunTwoSecondsAfterTheLast) {
    IndexFixture f;
    SpotlightIndex& spotlight = SpotlightIndex::shared();
    QTimer& work = spotlight.work();
    EXPECT_TRUE(work.isSingleShot());
    EXPECT_EQ(work.interval(), 2000);
    // Each call restarts the one pending run's wait.
    for (int i = 0; i < 3; ++i) {
        // Each update() only starts the wait again; the index stays untouched until the timer
        // fires, which the empty log after the loop shows.
        spotlight.update();
        EXPECT_TRUE(work.isActive());
    }
    EXPECT_TRUE(f.index->log.isEmpty());
    fireTimer(work);
    EXPECT_EQ(f.index->log.size(), 4); // two deletions, two lists: one run
    EXPECT_FALSE(work.isActive());
}

TEST(SpotlightIndexTest, ARunReplacesEveryRecordFromTheLiveModel) {
    IndexFixture f;
    SpotlightIndex& spotlight = SpotlightIndex::shared();
    QSignalSpy changed(&spotlight, &SpotlightIndex::indexedChanged);
    // reindex() runs at once, without the timer. Old records are deleted before the new lists go
    // in, so something removed from the model cannot linger.
    spotlight.reindex();
    EXPECT_EQ(f.index->log, QStringList({"delete workspace", "delete folder", "index 3 workspace",
                                         "index 2 folder"}));
    EXPECT_EQ(spotlight.indexed(), (Counts{3, 2}));
    // One signal covers the whole run, although both counts changed.
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(f.index->records().size(), 5);
    // Records follow the order of the lists: 0 to 2 are the workspaces, 3 and 4 the folders Tools
    // and Media. Media is empty and still indexed.
    EXPECT_EQ(f.index->records()[3].title, QStringLiteral("Tools"));
    EXPECT_EQ(f.index->records()[4].subtitle, QStringLiteral("velmora folder · 0 apps"));

    // A workspace deleted from the model leaves the index at the next run.
    f.m.setWorkspaces(f.m.workspaces().mid(1));
    // The first workspace is gone from the model, so the run leaves two workspaces and two
    // folders, four records in all.
    spotlight.reindex();
    EXPECT_EQ(spotlight.indexed(), (Counts{2, 2}));
    EXPECT_EQ(f.index->records().size(), 4);
}

TEST(SpotlightIndexTest, OffRemovesEverythingAndCountsNothing) {
    IndexFixture f;
    SpotlightIndex& spotlight = SpotlightIndex::shared();
    spotlight.reindex();
    f.setSpotlight(false);
    // No update() is called here: changing the setting is enough to schedule a run.
    EXPECT_TRUE(spotlight.work().isActive());
    f.index->log.clear();
    fireTimer(spotlight.work());
    // With the setting off a run still deletes, but sends no lists, not even empty ones.
    EXPECT_EQ(f.index->log, QStringList({"delete workspace", "delete folder"}));
    EXPECT_TRUE(f.index->records().isEmpty());
    EXPECT_EQ(spotlight.indexed(), (Counts{0, 0}));
}

TEST(SpotlightIndexTest, CountsOnlyWhatTheIndexTookAndNothingWhenUnavailable) {
    IndexFixture f;
    SpotlightIndex& spotlight = SpotlightIndex::shared();
    CapturedWarnings warnings;
    // A list the index refuses is not findable, so it is not counted; the
    // refusal leaves a warning of the search's own.
    f.index->refuse = SearchableItem::Type::folder;
    // Only the folder list is refused; the workspaces sent in the same run are kept and counted.
    spotlight.reindex();
    EXPECT_EQ(spotlight.indexed(), (Counts{3, 0}));
    EXPECT_EQ(warnings.lines, QStringList{"the desktop's search did not take the folders"});

    // A failed deletion does not stop the run, and is not silent either.
    f.index->refuse.reset();
    f.index->failDelete = true;
    spotlight.reindex();
    // Both lists are accepted, so they count in full although both deletions failed.
    EXPECT_EQ(spotlight.indexed(), (Counts{3, 2}));
    EXPECT_EQ(warnings.lines.last(),
              "the desktop's search kept old records of workspaces and folders");
    // Two runs, one warning each: the failed deletions of workspaces and folders share a single
    // line.
    EXPECT_EQ(warnings.categories, QStringList(2, "velmora.search"));

    // Unavailable: nothing is touched and the counts stay.
    f.index->available = false;
    f.index->log.clear();
    spotlight.reindex();
    EXPECT_TRUE(f.index->log.isEmpty());
    // The counts are left from the last run that reached the index, not reset to zero.
    EXPECT_EQ(spotlight.indexed(), (Counts{3, 2}));
}

TEST(SpotlightIndexTest, TheModesIndexSchedulesNothingButCanStillReindex) {
    IndexFixture f;
    // Puts the modes' own index in place of the shared one until the test ends, so shared() has to
    // be asked for after this line.
    const Shared<SpotlightIndex>::Scope mode(std::make_shared<Modes::UnscheduledIndex>());
    SpotlightIndex& spotlight = SpotlightIndex::shared();
    spotlight.update();
    EXPECT_FALSE(spotlight.work().isActive());
    spotlight.reindex();
    EXPECT_EQ(spotlight.indexed(), (Counts{3, 2}));

    // The screenshot mode stages its own figures.
    spotlight.setIndexed({7, 4});
    // The figures replace the counts of the run above without another run.
    EXPECT_EQ(spotlight.indexed(), (Counts{7, 4}));
}

} // namespace
} // namespace velmora
