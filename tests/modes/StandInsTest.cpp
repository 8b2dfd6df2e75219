// What the modes install over the app: the launcher of a run without
// windows, and the entry without the modes.

#include "modes/StandIns.h"

#include "app/AppModel.h"
#include "launcher/LauncherController.h"
#include "launcher/LauncherState.h"
#include "shell/Entry.h"
#include "support/ModelFixture.h"

#include <QUuid>

#include <memory>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Without windows the launcher is shown and hidden in its state alone: a
// showing starts it afresh as the panel's would, a search types into it, a
// hiding closes its folder, and no panel is ever made.
TEST(StandInsTest, AHeadlessLauncherChangesOnlyItsState) {
    test::ModelFixture f;
    AppModel& model = f.makeModel();
    const SurfacesScope headless(std::make_shared<Modes::HeadlessSurfaces>());
    Surfaces& surfaces = Surfaces::installed();
    LauncherController& launcher = LauncherController::shared();
    LauncherState& state = launcher.state();
    Prefs compact = model.prefs();
    compact.mode = Prefs::Mode::compact;
    model.setPrefs(compact);
    state.setQuery(QStringLiteral("left over"));

    model.showLauncher();
    EXPECT_TRUE(surfaces.launcherShown());
    EXPECT_TRUE(state.presented());
    EXPECT_TRUE(state.compact());
    EXPECT_TRUE(state.query().isEmpty());

    surfaces.searchLauncher(QStringLiteral("mail"));
    EXPECT_EQ(state.query(), QStringLiteral("mail"));
    state.setOpenFolder(QUuid::createUuid());

    model.hideLauncher();
    EXPECT_FALSE(surfaces.launcherShown());
    EXPECT_FALSE(state.presented());
    EXPECT_EQ(state.openFolder(), std::nullopt);
    EXPECT_EQ(launcher.panel(), nullptr);
    EXPECT_FALSE(launcher.isShown());
}

// A program built without the modes refuses them rather than starting the
// app in their place.
TEST(StandInsTest, TheEntryRefusesAModeItWasNotHanded) {
    for (const char* option : {"--selftest", "--snapshot"}) {
        SCOPED_TRACE(option);
        QByteArray program("velmora"), mode(option), folder("shots");
        char* argv[] = {program.data(), mode.data(), folder.data(), nullptr};
        testing::internal::CaptureStderr();
        EXPECT_EQ(runEntry(3, argv, EntryModes{}), 2);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("built without"), std::string::npos);
    }
}

} // namespace
} // namespace velmora
