/*
 * Checks both directions of HotkeyCenter: a table of actions and shortcuts becomes numbered
 * registrations on a GlobalHotkeys service, and key events from that service come back as pressed
 * and released signals. The tests call registerTable() or setSuspended() on the center, type on an
 * in-process key table, and run deliver() to let the queued events through. The fixture writes
 * each signal as text into one list, so the order of presses and releases can be compared as a
 * whole.
 */
#include "system/HotkeyCenter.h"

#include "platform/Platform.h"
#include "platform/local/LocalGlobalHotkeys.h"
#include "support/CapturedWarnings.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using Kind = HotkeyAction::Kind;

Shortcut key(std::uint32_t code, std::uint32_t modifiers, const char* name, bool disabled = false) {
    return Shortcut{code, modifiers, QString::fromUtf8(name), disabled};
}

const Shortcut optionSpace = key(49, Shortcut::Option, "Space");
const Shortcut f4 = key(118, 0, "F4");
const Shortcut launchpad = key(131, 0, "Launchpad");
const Shortcut askKey = key(0, Shortcut::Command | Shortcut::Shift, "A");
const Shortcut timeMachineKey = key(17, Shortcut::Control | Shortcut::Option, "T");

const HotkeyAction ask = HotkeyAction::of(Kind::ask);
const HotkeyAction f4Action = HotkeyAction::of(Kind::f4);
const HotkeyAction launchpadKey = HotkeyAction::of(Kind::launchpadKey);
const HotkeyAction timeMachine = HotkeyAction::of(Kind::timeMachine);
const HotkeyAction toggle = HotkeyAction::of(Kind::toggle);
const HotkeyAction voice = HotkeyAction::of(Kind::voice);

class HotkeyCenterTest : public ::testing::Test {
protected:
    std::shared_ptr<LocalGlobalHotkeys> keys = std::make_shared<LocalGlobalHotkeys>();
    PlatformScope<GlobalHotkeys> scope{keys};
    // Declared after the scope, so the in-process key table is already installed when the center
    // is constructed.
    HotkeyCenter center;
    QStringList heard;
    // The initialiser calls listen(), which uses the center and the list, so both have to be
    // declared above it. This connection is kept because one test cuts it; the one for releases is
    // made in SetUp() and not stored.
    QMetaObject::Connection down = listen(&HotkeyCenter::pressed, "down ");

    void SetUp() override { listen(&HotkeyCenter::released, "up "); }
    QMetaObject::Connection listen(void (HotkeyCenter::*signal)(const HotkeyAction&),
                                   const char* what) {
        return QObject::connect(&center, signal, [this, what](const HotkeyAction& action) {
            heard << QString::fromLatin1(what) + action.name();
        });
    }
    // Keys typed on the in-process table reach the center from the event loop.
    void deliver() { QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall); }

    std::map<std::uint32_t, LocalGlobalHotkeys::Combination> combos() const {
        return keys->registered();
    }
};

TEST_F(HotkeyCenterTest, NumbersFollowTheActionsAndDisabledEntriesKeepTheirPlace) {
    // The order written here does not matter. The table sorts by action name, giving ask 1, f4 2,
    // launchpadKey 3, timeMachine 4 and toggle 5, which is why Option-Space is looked up under
    // number 5.
    HotkeyCenter::Table table{{toggle, optionSpace},
                              {ask, askKey},
                              {f4Action, f4},
                              {launchpadKey, launchpad},
                              {timeMachine, timeMachineKey}};
    center.registerTable(table);
    const std::vector<HotkeyAction> all{ask, f4Action, launchpadKey, timeMachine, toggle};
    EXPECT_EQ(center.registered(), all);
    EXPECT_EQ(combos().at(5), (LocalGlobalHotkeys::Combination{49, Shortcut::Option}));

    // A disabled entry uses up its number without being registered: number 1 disappears and the
    // other four keep 2 to 5.
    table[ask].disabled = true;
    center.registerTable(table);
    EXPECT_EQ(center.registered(),
              (std::vector<HotkeyAction>{f4Action, launchpadKey, timeMachine, toggle}));
    EXPECT_FALSE(combos().count(1));
    EXPECT_EQ(combos().size(), 4u);
    // The remembered table is the one passed in, including the disabled entry.
    EXPECT_EQ(center.last(), table);
}

TEST_F(HotkeyCenterTest, WorkspacesAreNumberedByTheirUuidText) {
    // As their names sorted: "workspace." and the upper-case UUID text.
    const HotkeyAction high = HotkeyAction::openWorkspace(
        QUuid::fromString(QStringLiteral("f0000000-0000-0000-0000-000000000000")));
    const HotkeyAction low = HotkeyAction::openWorkspace(
        QUuid::fromString(QStringLiteral("0fffffff-ffff-ffff-ffff-ffffffffffff")));
    // In name order voice is 1, the workspace starting with 0F is 2 and the one starting with F0
    // is 3. Both workspaces want Option-Space, so the lower text gets it and the other is refused,
    // although it is written first.
    center.registerTable({{high, optionSpace}, {low, optionSpace}, {voice, f4}});
    EXPECT_EQ(center.registered(), (std::vector<HotkeyAction>{voice, low}));
    EXPECT_EQ(center.refused(), std::vector<HotkeyAction>{high});
    EXPECT_EQ(low.name(), QStringLiteral("workspace.0FFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF"));
}

TEST_F(HotkeyCenterTest, ARefusedCombinationIsLeftOutAndTheRestWork) {
    // Both want Option-Space: the first in the table's order gets it.
    center.registerTable({{timeMachine, optionSpace}, {ask, optionSpace}, {toggle, f4}});
    EXPECT_EQ(center.registered(), (std::vector<HotkeyAction>{ask, toggle}));
    // Number 2 belongs to timeMachine, which was refused. The number stays vacant and toggle keeps
    // 3.
    EXPECT_EQ(combos().count(2), 0u);
    EXPECT_TRUE(keys->press(118, 0));
    deliver();
    EXPECT_EQ(heard, QStringList{"down toggle"});
}

TEST_F(HotkeyCenterTest, PressAndReleaseReachTheSignalsWithTheAction) {
    center.registerTable({{toggle, optionSpace}, {voice, key(9, Shortcut::Option, "V")}});
    EXPECT_TRUE(keys->press(9, Shortcut::Option));
    EXPECT_TRUE(heard.isEmpty()); // never inside the service's own event handling
    EXPECT_TRUE(keys->release(9, Shortcut::Option));
    // press() tells whether a registered combination matched. The modifiers have to match exactly,
    // so neither a missing Option nor an extra Shift counts.
    EXPECT_FALSE(keys->press(9, 0)); // same key, other modifiers: no hot key
    EXPECT_FALSE(keys->press(49, Shortcut::Option | Shortcut::Shift));
    deliver();
    EXPECT_EQ(heard, (QStringList{"down voice", "up voice"}));

    heard.clear();
    // With the pressed signal cut off, the release still arrives: the center tracks and reports it
    // whether or not anyone heard the press.
    QObject::disconnect(down);
    keys->press(49, Shortcut::Option);
    keys->release(49, Shortcut::Option);
    deliver();
    EXPECT_EQ(heard, QStringList{"up toggle"});
}

TEST_F(HotkeyCenterTest, AKeyHeldWhileTheKeysAreRegisteredAgainCountsAsReleasedOnce) {
    const Shortcut voiceKey = key(40, Shortcut::Control | Shortcut::Option, "K");
    center.registerTable({{voice, voiceKey}});
    keys->press(40, Shortcut::Control | Shortcut::Option);
    deliver();
    // A settings write registers the keys again while the key is down: its
    // release would be lost with the old grab.
    center.registerTable({{voice, voiceKey}});
    // There is no deliver() before this check: registerTable() itself sends the release for the
    // held key before it returns.
    EXPECT_EQ(heard, (QStringList{"down voice", "up voice"}));
    // The late release of the old grab is not a second one.
    keys->release(40, Shortcut::Control | Shortcut::Option);
    // The release is queued like any other, but the center no longer counts the key as held, so it
    // is dropped and the list stays at two entries.
    deliver();
    EXPECT_EQ(heard, (QStringList{"down voice", "up voice"}));

    heard.clear();
    keys->press(40, Shortcut::Control | Shortcut::Option);
    deliver();
    center.setSuspended(true); // a shortcut recorder starts
    // Suspending takes the registrations away too, so a held key is released here in the same
    // immediate way. Resuming afterwards adds nothing to the list.
    EXPECT_EQ(heard, (QStringList{"down voice", "up voice"}));
    center.setSuspended(false);
    EXPECT_EQ(heard.size(), 2);
}

TEST_F(HotkeyCenterTest, TheActionIsLookedUpWhenTheEventIsDelivered) {
    center.registerTable({{toggle, optionSpace}});
    keys->press(49, Shortcut::Option);
    // The queued press stands for number 1, not for an action. The empty table has no number 1, so
    // the event is dropped on delivery.
    center.registerTable({}); // removed before the queued press runs
    deliver();
    EXPECT_TRUE(heard.isEmpty());

    center.registerTable({{toggle, optionSpace}});
    keys->press(49, Shortcut::Option);
    center.registerTable({{ask, optionSpace}}); // number 1 is "ask" now
    deliver();
    // The key was pressed while number 1 meant toggle, yet ask is reported. No release is sent for
    // toggle either, because its press had not been delivered when the table was replaced.
    EXPECT_EQ(heard, QStringList{"down ask"});
}

TEST_F(HotkeyCenterTest, SuspendedRemembersTheTableAndRegistersItOnResume) {
    center.registerTable({{toggle, optionSpace}});
    center.setSuspended(true);
    EXPECT_TRUE(combos().empty());
    EXPECT_TRUE(center.registered().empty());

    const HotkeyCenter::Table table{{ask, askKey}, {f4Action, f4}};
    // While suspended, a new table is stored and nothing is registered, so a press of F4 finds no
    // match until the center resumes.
    center.registerTable(table);
    EXPECT_TRUE(combos().empty());
    EXPECT_FALSE(keys->press(118, 0));
    EXPECT_EQ(center.last(), table);

    center.setSuspended(false);
    EXPECT_EQ(center.registered(), (std::vector<HotkeyAction>{ask, f4Action}));
    EXPECT_EQ(combos().size(), 2u);
    EXPECT_FALSE(keys->press(49, Shortcut::Option)); // the table before suspension is gone
}

} // namespace

TEST_F(HotkeyCenterTest, ARefusedCombinationIsReportedOnceAndKept) {
    // The second asks for a combination the first already holds, as when
    // the window manager owns Alt+Space.
    const HotkeyCenter::Table table{{ask, optionSpace}, {timeMachine, optionSpace}, {toggle, f4}};
    // Capturing starts before the first registration, so a repeated warning from the second,
    // identical table would be counted too.
    test::CapturedWarnings warnings;
    center.registerTable(table);
    center.registerTable(table);
    EXPECT_EQ(center.refused(), std::vector<HotkeyAction>{timeMachine});
    // This asks about the combination, not the action: it is true because timeMachine was refused
    // Option-Space, even though ask holds it.
    EXPECT_TRUE(center.isRefused(optionSpace));
    EXPECT_FALSE(center.isRefused(f4));
    ASSERT_EQ(warnings.lines.size(), 1);
    EXPECT_TRUE(warnings.lines[0].contains("in use by another program"));
    EXPECT_TRUE(warnings.lines[0].contains("\"timeMachine\""));
    EXPECT_EQ(center.last().at(timeMachine), optionSpace); // the setting stays

    // With ask gone the combination is free. The refused list is worked out anew for each table,
    // so it ends up empty.
    center.registerTable({{timeMachine, optionSpace}});
    EXPECT_TRUE(center.refused().empty());
}

} // namespace velmora
