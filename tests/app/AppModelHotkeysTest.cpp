/*
 * Follows a global key from the stored preferences to its effect in the app. The fixture saves
 * preferences, builds a model holding one workspace and registers the shortcuts; the tests then
 * read the table kept by HotkeyCenter and send key events through an in-process
 * LocalGlobalHotkeys. Launcher, windows and voice commander are reached through shared state, so a
 * press is judged by what that state shows afterwards, and later presses in a test build on what
 * earlier ones left.
 */
#include "app/AppModel.h"

#include "core/base/Uuid.h"
#include "launcher/LauncherController.h"
#include "launcher/LauncherState.h"
#include "platform/local/LocalGlobalHotkeys.h"
#include "shell/WindowManager.h"
#include "smart/VoiceCommander.h"
#include "support/ModelFixture.h"
#include "system/HotkeyCenter.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::ModelFixture;

const QUuid kKept = parseUuid(QStringLiteral("11111111-2222-3333-4444-555555555555")).value();
const QUuid kGone = parseUuid(QStringLiteral("AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE")).value();

using Kind = HotkeyAction::Kind;

// Keeps the table's own iteration order, so the expected lists check order as well as content.
QStringList names(const HotkeyCenter::Table& table) {
    QStringList out;
    for (const auto& [action, shortcut] : table)
        out << action.name();
    return out;
}

class AppModelHotkeysTest : public ::testing::Test {
protected:
    ModelFixture f;
    // Declared before scope because members are built in declaration order and scope is
    // constructed from this pointer.
    std::shared_ptr<LocalGlobalHotkeys> keys = std::make_shared<LocalGlobalHotkeys>();
    PlatformScope<GlobalHotkeys> scope{keys};

    // The order matters: preferences are stored before the model is made, and the workspace list
    // is set before registerShortcuts(), since a workspace shortcut enters the table only if its
    // workspace exists. The fixture owns the model, so the reference is good for the length of the
    // test.
    AppModel& modelWith(const Prefs& prefs) {
        Prefs::save(prefs, *f.defaults);
        AppModel& model = f.makeModel();
        Workspace kept;
        kept.id = kKept;
        kept.name = QStringLiteral("Writing");
        model.setWorkspaces({kept});
        model.registerShortcuts();
        return model;
    }
    // Sends the two halves of a key stroke, either of which can be left out to hold a key down
    // across checks. The posted meta calls are then delivered, so the effects of a queued handler
    // are visible when this returns.
    void type(const Shortcut& s, bool down = true, bool up = true) {
        if (down)
            keys->press(s.keyCode, s.modifiers);
        if (up)
            keys->release(s.keyCode, s.modifiers);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
};

TEST_F(AppModelHotkeysTest, DefaultTableHasToggleAndTheF4Keys) {
    modelWith(Prefs());
    const HotkeyCenter::Table& table = HotkeyCenter::shared().last();
    EXPECT_EQ(names(table), (QStringList{"f4", "launchpadKey", "toggle"}));
    EXPECT_EQ(table.at(HotkeyAction::of(Kind::toggle)),
              (Shortcut{49, Shortcut::Option, "Space", false}));
    EXPECT_EQ(table.at(HotkeyAction::of(Kind::f4)),
              (Shortcut{118, 0, "F4", true})); // plain F4 stays free
    EXPECT_EQ(table.at(HotkeyAction::of(Kind::launchpadKey)),
              (Shortcut{131, 0, "Launchpad", false}));

    // The launcher key toggles the launcher like the toggle key.
    ASSERT_FALSE(LauncherController::shared().isShown());
    // Only the key code and modifiers are sent, not the last field of the shortcut, so this is a
    // plain F4 press and the launcher has to stay closed.
    type(table.at(HotkeyAction::of(Kind::f4)));
    EXPECT_FALSE(LauncherController::shared().isShown());
    type(table.at(HotkeyAction::of(Kind::launchpadKey)));
    EXPECT_TRUE(LauncherController::shared().isShown());
    type(table.at(HotkeyAction::of(Kind::toggle)));
    EXPECT_FALSE(LauncherController::shared().isShown());
}

TEST_F(AppModelHotkeysTest, TableFollowsTheSettings) {
    const Shortcut askKey{0, Shortcut::Command | Shortcut::Shift, "A", false};
    const Shortcut timeKey{17, Shortcut::Control | Shortcut::Option, "T", false};
    const Shortcut workspaceKey{18, Shortcut::Control | Shortcut::Option, "1", false};
    Prefs prefs;
    prefs.f4Key = false;
    prefs.toggleShortcut.disabled = true; // stays in the table, not registered
    prefs.askShortcut = askKey;
    prefs.timeMachineShortcut = timeKey;
    prefs.voice = true;
    prefs.workspaceShortcuts.insert(uuidText(kKept), workspaceKey);
    // This id is not in the model's list, so its entry must be missing from the table below.
    prefs.workspaceShortcuts.insert(uuidText(kGone), Shortcut{19, Shortcut::Option, "2", false});
    modelWith(prefs);

    const HotkeyCenter::Table& table = HotkeyCenter::shared().last();
    EXPECT_EQ(names(table), (QStringList{"ask", "timeMachine", "toggle", "voice",
                                         "workspace.11111111-2222-3333-4444-555555555555"}));
    EXPECT_EQ(table.at(HotkeyAction::openWorkspace(kKept)), workspaceKey);
    EXPECT_EQ(table.at(HotkeyAction::of(Kind::voice)), prefs.voiceShortcut);
    // press() reports whether a registered shortcut took the key.
    EXPECT_FALSE(keys->press(49, Shortcut::Option)); // the disabled toggle key

    type(askKey);
    EXPECT_TRUE(LauncherController::shared().isShown());
    EXPECT_EQ(LauncherController::shared().state().query(), QStringLiteral("? "));

    type(timeKey);
    EXPECT_TRUE(WindowManager::isOpen(WindowManager::ID::timeMachine));
    EXPECT_FALSE(LauncherController::shared().isShown());

    type(workspaceKey);
    ASSERT_TRUE(f.model().session());
    EXPECT_EQ(f.model().activeWorkspace(), kKept);
    EXPECT_FALSE(f.model().session()->ends); // untimed

    // Push to talk: the commander starts on key down and hears the key up.
    VoiceCommander& voice = VoiceCommander::shared();
    // Only the key down is sent here; the key up follows after the checks, so holding() can be
    // seen in both states.
    type(prefs.voiceShortcut, true, false);
    EXPECT_EQ(voice.state(), VoiceCommander::State::starting());
    EXPECT_TRUE(voice.holding());
    type(prefs.voiceShortcut, false, true);
    EXPECT_FALSE(voice.holding());
}

TEST_F(AppModelHotkeysTest, AWorkspaceDeletedSinceRegisteringOpensNothing) {
    const Shortcut workspaceKey{18, Shortcut::Control | Shortcut::Option, "1", false};
    Prefs prefs;
    prefs.workspaceShortcuts.insert(uuidText(kKept), workspaceKey);
    AppModel& model = modelWith(prefs);
    // The list is emptied after registration, so the id has to be looked up when the key is
    // pressed rather than trusted from the time it was registered.
    model.setWorkspaces({});
    type(workspaceKey);
    EXPECT_FALSE(model.session());
    EXPECT_FALSE(LauncherController::shared().isShown());
}

} // namespace
} // namespace velmora
