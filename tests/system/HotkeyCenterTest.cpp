#include "system/HotkeyCenter.h"

#include "platform/Platform.h"
#include "platform/local/LocalGlobalHotkeys.h"
#include "support/CapturedWarnings.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace velmora {
namespace {

Shortcut key(std::uint32_t code, std::uint32_t modifiers, const char* name, bool disabled = false) {
    return Shortcut{code, modifiers, QString::fromUtf8(name), disabled};
}

const Shortcut optionSpace = key(49, Shortcut::Option, "Space");
const Shortcut f4 = key(118, 0, "F4");
const Shortcut launchpad = key(131, 0, "Launchpad");
const Shortcut askKey = key(0, Shortcut::Command | Shortcut::Shift, "A");
const Shortcut timeMachineKey = key(17, Shortcut::Control | Shortcut::Option, "T");

class HotkeyCenterTest : public ::testing::Test {
protected:
    std::shared_ptr<LocalGlobalHotkeys> keys = std::make_shared<LocalGlobalHotkeys>();
    PlatformScope<GlobalHotkeys> scope{keys};
    HotkeyCenter center;
    QStringList heard;

    void SetUp() override {
        center.handler = [this](const QString& name) { heard << "down " + name; };
        center.releaseHandler = [this](const QString& name) { heard << "up " + name; };
    }
    // Hot-key events reach the handlers through the main queue.
    void deliver() { QCoreApplication::sendPostedEvents(&center, QEvent::MetaCall); }

    std::map<std::uint32_t, LocalGlobalHotkeys::Combination> combos() const {
        return keys->registered();
    }
};

TEST_F(HotkeyCenterTest, NumbersFollowNameOrderAndDisabledEntriesKeepTheirPlace) {
    HotkeyCenter::Table table{{"toggle", optionSpace},
                              {"ask", askKey},
                              {"f4", f4},
                              {"launchpadKey", launchpad},
                              {"timeMachine", timeMachineKey}};
    center.registerTable(table);
    const std::map<std::uint32_t, QString> all{
        {1, "ask"}, {2, "f4"}, {3, "launchpadKey"}, {4, "timeMachine"}, {5, "toggle"}};
    EXPECT_EQ(center.ids(), all);
    EXPECT_EQ(combos().at(5), (LocalGlobalHotkeys::Combination{49, Shortcut::Option}));

    table["ask"].disabled = true;
    center.registerTable(table);
    auto withoutAsk = all;
    withoutAsk.erase(1);
    EXPECT_EQ(center.ids(), withoutAsk);
    EXPECT_FALSE(combos().count(1));
    EXPECT_EQ(combos().size(), 4u);
    EXPECT_EQ(center.last(), table);
}

TEST_F(HotkeyCenterTest, ARefusedCombinationIsLeftOutAndTheRestWork) {
    // Both names want Option-Space: the first by name order gets it.
    center.registerTable({{"b", optionSpace}, {"a", optionSpace}, {"c", f4}});
    EXPECT_EQ(center.ids(), (std::map<std::uint32_t, QString>{{1, "a"}, {3, "c"}}));
    EXPECT_TRUE(keys->press(118, 0));
    deliver();
    EXPECT_EQ(heard, QStringList{"down c"});
}

TEST_F(HotkeyCenterTest, PressAndReleaseReachTheHandlersByName) {
    center.registerTable({{"toggle", optionSpace}, {"voice", key(9, Shortcut::Option, "V")}});
    EXPECT_TRUE(keys->press(9, Shortcut::Option));
    EXPECT_TRUE(heard.isEmpty()); // never inside the service's own event handling
    EXPECT_TRUE(keys->release(9, Shortcut::Option));
    EXPECT_FALSE(keys->press(9, 0)); // same key, other modifiers: no hot key
    EXPECT_FALSE(keys->press(49, Shortcut::Option | Shortcut::Shift));
    deliver();
    EXPECT_EQ(heard, (QStringList{"down voice", "up voice"}));

    heard.clear();
    center.handler = nullptr;
    keys->press(49, Shortcut::Option);
    keys->release(49, Shortcut::Option);
    deliver();
    EXPECT_EQ(heard, QStringList{"up toggle"});
}

TEST_F(HotkeyCenterTest, AKeyHeldWhileTheKeysAreRegisteredAgainCountsAsReleasedOnce) {
    const Shortcut voice = key(40, Shortcut::Control | Shortcut::Option, "K");
    center.registerTable({{"voice", voice}});
    keys->press(40, Shortcut::Control | Shortcut::Option);
    deliver();
    // A settings write registers the keys again while the key is down: its
    // release would be lost with the old grab.
    center.registerTable({{"voice", voice}});
    EXPECT_EQ(heard, (QStringList{"down voice", "up voice"}));
    // The late release of the old grab is not a second one.
    keys->release(40, Shortcut::Control | Shortcut::Option);
    deliver();
    EXPECT_EQ(heard, (QStringList{"down voice", "up voice"}));

    heard.clear();
    keys->press(40, Shortcut::Control | Shortcut::Option);
    deliver();
    center.setSuspended(true); // a shortcut recorder starts
    EXPECT_EQ(heard, (QStringList{"down voice", "up voice"}));
    center.setSuspended(false);
    EXPECT_EQ(heard.size(), 2);
}

TEST_F(HotkeyCenterTest, TheNameIsLookedUpWhenTheEventIsDelivered) {
    center.registerTable({{"toggle", optionSpace}});
    keys->press(49, Shortcut::Option);
    center.registerTable({}); // removed before the queued press runs
    deliver();
    EXPECT_TRUE(heard.isEmpty());

    center.registerTable({{"toggle", optionSpace}});
    keys->press(49, Shortcut::Option);
    center.registerTable({{"ask", optionSpace}}); // number 1 now names "ask"
    deliver();
    EXPECT_EQ(heard, QStringList{"down ask"});
}

TEST_F(HotkeyCenterTest, SuspendedRemembersTheTableAndRegistersItOnResume) {
    center.registerTable({{"toggle", optionSpace}});
    center.setSuspended(true);
    EXPECT_TRUE(combos().empty());
    EXPECT_TRUE(center.ids().empty());

    const HotkeyCenter::Table table{{"ask", askKey}, {"f4", f4}};
    center.registerTable(table);
    EXPECT_TRUE(combos().empty());
    EXPECT_FALSE(keys->press(118, 0));
    EXPECT_EQ(center.last(), table);

    center.setSuspended(false);
    EXPECT_EQ(center.ids(), (std::map<std::uint32_t, QString>{{1, "ask"}, {2, "f4"}}));
    EXPECT_EQ(combos().size(), 2u);
    EXPECT_FALSE(keys->press(49, Shortcut::Option)); // the table before suspension is gone
}

} // namespace

TEST_F(HotkeyCenterTest, ARefusedCombinationIsReportedOnceAndKept) {
    // The second name asks for a combination the first already holds, as
    // when the window manager owns Alt+Space.
    const HotkeyCenter::Table table{{"a", optionSpace}, {"b", optionSpace}, {"c", f4}};
    test::CapturedWarnings warnings;
    center.registerTable(table);
    center.registerTable(table);
    EXPECT_EQ(center.refused(), QStringList{"b"});
    EXPECT_TRUE(center.isRefused(optionSpace));
    EXPECT_FALSE(center.isRefused(f4));
    ASSERT_EQ(warnings.lines.size(), 1);
    EXPECT_TRUE(warnings.lines[0].contains("in use by another program"));
    EXPECT_EQ(center.last().at("b"), optionSpace); // the setting stays

    center.registerTable({{"b", optionSpace}});
    EXPECT_TRUE(center.refused().isEmpty());
}

} // namespace velmora
