// The workspace intents other programs run: open, focus session, close, show.

#include "intents/WorkspaceIntents.h"

#include "launcher/LauncherController.h"
#include "support/WorkspaceFixture.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace velmora::test;

// Drives the workspace intents through perform() and checks the model's active workspace and
// session, plus the toast the user is shown. An entity carries what was known when it was picked;
// the intent looks up its id in the model and works with what it finds there. Toasts are read
// through static calls, so an earlier text has to be cleared before checking that nothing was
// said.
TEST(WorkspaceIntentsTest, OpenAndFocusFindTheWorkspaceInTheLiveModelById) {
    WorkspaceFixture f;
    f.knownApps({"mail"});
    Workspace writing = WorkspaceFixture::workspace("Writing", {"mail"});
    f.m.setWorkspaces({writing});
    // The entity was picked before the workspace was renamed: it still opens.
    const WorkspaceEntity picked = WorkspaceEntity::of(writing);
    writing.name = QStringLiteral("Prose");
    f.m.setWorkspaces({writing});

    OpenWorkspaceIntent{picked}.perform();
    EXPECT_EQ(f.m.activeWorkspace(), writing.id);
    ASSERT_TRUE(f.m.session());
    EXPECT_FALSE(f.m.session()->ends);
    // The toast says Prose although the entity still holds Writing, so the name too comes from the
    // model.
    EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("Prose workspace"));

    // Unset or deleted since: nothing happens and nothing is said.
    f.m.closeWorkspace(true, {});
    // Must follow the close above, so that a toast from closing isn't taken for one from the
    // intents below.
    ModelFixture::clearToast();
    OpenWorkspaceIntent{}.perform();
    OpenWorkspaceIntent{WorkspaceEntity{QUuid::createUuid(), "Gone", "x"}}.perform();
    StartFocusSessionIntent{WorkspaceEntity{QUuid::createUuid(), "Gone", "x"}}.perform();
    EXPECT_FALSE(f.m.activeWorkspace());
    EXPECT_EQ(ModelFixture::lastToast(), QString());
}

TEST(WorkspaceIntentsTest, FocusSessionsLastTheirMinutesHeldToTheirRange) {
    EXPECT_EQ(StartFocusSessionIntent{}.minutes, 25);
    const struct {
        int asked;
        int minutes;
    } rows[] = {{25, 25}, {600, 600}, {1, 1}, {0, 1}, {-5, 1}, {601, 600}, {100000, 600}};
    // A new fixture for each row keeps one row's session out of the next.
    for (const auto& row : rows) {
        WorkspaceFixture f;
        const Workspace writing = WorkspaceFixture::workspace("Writing", {});
        f.m.setWorkspaces({writing});
        StartFocusSessionIntent{WorkspaceEntity::of(writing), row.asked}.perform();
        ASSERT_TRUE(f.m.session()) << row.asked;
        ASSERT_TRUE(f.m.session()->ends) << row.asked;
        // 601 asked is held to 600 minutes, so 36000 seconds; -5 becomes 1 minute, so 60 seconds.
        EXPECT_EQ(f.m.session()->started.secsTo(*f.m.session()->ends), row.minutes * 60)
            << row.asked;
        EXPECT_EQ(ModelFixture::lastToast(),
                  QStringLiteral("Writing focus: %1 %2")
                      .arg(row.minutes)
                      .arg(row.minutes == 1 ? QStringLiteral("minute") : QStringLiteral("minutes")))
            << row.asked;
    }
}

TEST(WorkspaceIntentsTest, CloseEndsTheOpenWorkspaceAndShowOpensTheLauncher) {
    WorkspaceFixture f;
    const Workspace writing = WorkspaceFixture::workspace("Writing", {});
    f.m.setWorkspaces({writing});

    CloseWorkspaceIntent{}.perform(); // nothing open: nothing shown
    EXPECT_EQ(ModelFixture::lastToast(), QString());

    // Opened on the model directly, so that only the closing goes through an intent.
    f.m.open(writing, std::nullopt);
    CloseWorkspaceIntent{}.perform();
    EXPECT_FALSE(f.m.activeWorkspace());
    EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("Writing closed"));

    ShowGridIntent{}.perform();
    EXPECT_TRUE(LauncherController::shared().isShown());
}

} // namespace
} // namespace velmora
