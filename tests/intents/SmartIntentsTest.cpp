// The intents the desktop's search runs, the time machine's, and the Focus
// filter.

#include "intents/SmartIntents.h"

#include "core/host/UserDefaults.h"
#include "launcher/LauncherController.h"
#include "launcher/LauncherState.h"
#include "shell/WindowManager.h"
#include "support/BoardText.h"
#include "support/WorkspaceFixture.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace velmora::test;

// Calls perform() on hand-built intents and reads the outcome back from the model, the launcher
// state or the window manager. The intents are handed entities, not a model, so a test that
// performs one first has its fixture set a model up. A random id stands for something deleted
// since it was picked. The launcher controller is one shared object, so state left by one step is
// still there in the next.
TEST(SmartIntentsTest, RunWorkspaceOpensTheSavedWorkspaceOrNothing) {
    WorkspaceFixture f;
    const Workspace writing = WorkspaceFixture::workspace("Writing", {});
    f.m.setWorkspaces({writing});
    // The unmatched id goes first, while no workspace is open; after the valid one, a workspace
    // would already be active and the check below would fail.
    RunWorkspaceIntent{WorkspaceEntity{QUuid::createUuid(), "Deleted", "x"}}.perform();
    EXPECT_FALSE(f.m.activeWorkspace());
    RunWorkspaceIntent{WorkspaceEntity::of(writing)}.perform();
    EXPECT_EQ(f.m.activeWorkspace(), writing.id);
    ASSERT_TRUE(f.m.session());
    EXPECT_FALSE(f.m.session()->ends);
}

TEST(SmartIntentsTest, OpenFolderShowsTheLauncherWithTheFolderStillOnTheGrid) {
    ModelFixture f;
    AppModel& m = f.makeModel();
    const Folder tools = folder(QStringLiteral("Tools"), {"a"});
    Board board;
    board.tiles = {Tile::folder(tools)};
    m.setBoard(board);
    LauncherController& launcher = LauncherController::shared();

    OpenFolderIntent{FolderEntity::of(tools)}.perform();
    EXPECT_TRUE(launcher.isShown());
    EXPECT_EQ(launcher.state().openFolder(), tools.id);

    // Dissolved since it was indexed: the launcher opens with no folder.
    launcher.state().setOpenFolder(std::nullopt);
    // The first call left Tools open, hence the reset above; without it the last check would
    // depend on an old folder being cleared.
    OpenFolderIntent{FolderEntity{QUuid::createUuid(), QStringLiteral("Old"), 2}}.perform();
    EXPECT_TRUE(launcher.isShown());
    EXPECT_EQ(launcher.state().openFolder(), std::nullopt);
}

TEST(SmartIntentsTest, OpenTimeMachineShowsItsWindow) {
    ModelFixture f;
    f.makeModel();
    OpenTimeMachineIntent{}.perform();
    EXPECT_TRUE(WindowManager::isOpen(WindowManager::ID::timeMachine));
    // The window is reached through static calls, not the fixture, so the test closes it itself.
    WindowManager::close(WindowManager::ID::timeMachine);
}

TEST(SmartIntentsTest, FocusFilterSummaryAndGridFilter) {
    const FolderEntity tools{QUuid::createUuid(), QStringLiteral("Tools"), 3};
    const FolderEntity media{QUuid::createUuid(), QStringLiteral("Media"), 1};
    const WorkspaceEntity writing{QUuid::createUuid(), QStringLiteral("Writing"), "pencil"};
    // Filter fields come in order: folders, workspaces, the single workspace. In the last row that
    // single workspace alone makes the summary, yet tools.id still passes into the grid filter.
    const struct {
        const char* name;
        VelmoraFocusFilter filter;
        QString summary;
        GridFilter grid;
    } rows[] = {
        {"nothing picked", {}, QStringLiteral("Everything"), {}},
        {"empty lists",
         {QList<FolderEntity>{}, QList<WorkspaceEntity>{}, std::nullopt},
         QStringLiteral("Everything"),
         {}},
        {"folders and a workspace",
         {QList<FolderEntity>{tools, media}, QList<WorkspaceEntity>{writing}, std::nullopt},
         QStringLiteral("Tools, Media, Writing"),
         {QString(), {tools.id, media.id}, {writing.id}, std::nullopt}},
        {"only one workspace with folders",
         {QList<FolderEntity>{tools}, std::nullopt, writing},
         QStringLiteral("Only Writing"),
         {QString(), {tools.id}, {}, writing.id}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.filter.displayRepresentation(), row.summary) << row.name;
        // An unset list and an empty one both give the default GridFilter, as the first two rows
        // show.
        EXPECT_EQ(row.filter.filter(), row.grid) << row.name;
    }
    EXPECT_EQ(VelmoraFocusFilter::title(), QStringLiteral("Set velmora Grid"));
}

TEST(SmartIntentsTest, RunningTheFocusFilterSetsOrClearsTheGridFilter) {
    ModelFixture f;
    AppModel& m = f.makeModel();
    LauncherState& state = LauncherController::shared().state();
    const WorkspaceEntity writing{QUuid::createUuid(), QStringLiteral("Writing"), "pencil"};
    // A removed workspace's id goes into the filter as it is.
    const WorkspaceEntity removed{QUuid::createUuid(), QStringLiteral("Removed"), "x"};
    // Both start away from the values expected below, so that false and page 0 show a change made
    // by the filter.
    m.setShowAllApps(true);
    state.setPage(2);

    VelmoraFocusFilter{std::nullopt, QList<WorkspaceEntity>{writing, removed}, std::nullopt}
        .perform();
    ASSERT_TRUE(m.focusFilter());
    EXPECT_EQ(m.focusFilter()->workspaces, QList<QUuid>({writing.id, removed.id}));
    EXPECT_TRUE(f.defaults->value(GridFilter::kDefaultsKey).isValid());
    EXPECT_FALSE(m.showAllApps());
    EXPECT_EQ(state.page(), 0);

    // The Focus ends: run again with nothing picked.
    VelmoraFocusFilter{}.perform();
    // A filter with nothing picked removes the model's value and the stored key, rather than
    // saving an empty filter.
    EXPECT_FALSE(m.focusFilter());
    EXPECT_FALSE(f.defaults->value(GridFilter::kDefaultsKey).isValid());
}

} // namespace
} // namespace velmora
