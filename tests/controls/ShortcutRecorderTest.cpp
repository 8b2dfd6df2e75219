/*
 * Drives a shortcut recorder with key events and checks both the binding it stores and its effect
 * on the registered hot keys. The fixture registers the model's shortcuts with a local hot-key
 * service and shows the recorder. Two tests click it and send keys, and the third makes two hot
 * keys clash and reads the label. The hot-key center is shared by the whole process, so a
 * recording that ends has to lift the suspension too.
 */
#include "controls/ShortcutRecorder.h"

#include "platform/local/LocalGlobalHotkeys.h"
#include "support/ModelFixture.h"
#include "system/HotkeyCenter.h"

#include <QKeyEvent>
#include <QWindow>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

struct RecorderFixture {
    ModelFixture f;
    std::shared_ptr<LocalGlobalHotkeys> keys = std::make_shared<LocalGlobalHotkeys>();
    PlatformScope<GlobalHotkeys> scope{keys};
    // Declared before the recorder, whose callbacks read and write it, so it is built earlier and
    // destroyed later.
    std::optional<Shortcut> binding = Shortcut{49, Shortcut::Control, "Space", false};
    ShortcutRecorder recorder{[this] { return binding; },
                              [this](const std::optional<Shortcut>& s) { binding = s; },
                              "Record Shortcut"};

    RecorderFixture() {
        f.makeModel();
        f.model().registerShortcuts();
        // A widget has no window handle until its native window exists, and press() sends its
        // events to that handle.
        recorder.show();
    }
    void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, key, mods);
        QCoreApplication::sendEvent(recorder.windowHandle(), &event);
    }
};

} // namespace

TEST(ShortcutRecorderTest, RecordsACombinationWhileTheHotKeysAreSuspended) {
    RecorderFixture t;
    t.recorder.click();
    EXPECT_TRUE(t.recorder.recording());
    EXPECT_EQ(t.recorder.text(), QStringLiteral("Press a shortcut…"));
    EXPECT_TRUE(HotkeyCenter::shared().suspended());
    EXPECT_TRUE(t.keys->registered().empty());

    t.press(Qt::Key_A); // a plain letter: refused, still listening
    // Shift does not make a letter acceptable either, so the recorder goes on listening.
    t.press(Qt::Key_A, Qt::ShiftModifier);
    EXPECT_TRUE(t.recorder.recording());
    t.press(Qt::Key_Space, Qt::AltModifier);
    EXPECT_FALSE(t.recorder.recording());
    ASSERT_TRUE(t.binding);
    // Key code 49 is the same as before; only Control has become Option, which the label spells
    // Alt.
    EXPECT_EQ(*t.binding, (Shortcut{49, Shortcut::Option, "Space", false}));
    EXPECT_EQ(t.recorder.text(), QStringLiteral("Alt+Space"));
    EXPECT_FALSE(HotkeyCenter::shared().suspended());
    EXPECT_FALSE(t.keys->registered().empty());

    t.recorder.click();
    t.press(Qt::Key_F6); // a function key alone is enough
    EXPECT_EQ(t.binding->keyCode, 97u);
    EXPECT_EQ(t.binding->modifiers, 0u);
}

TEST(ShortcutRecorderTest, EscapeKeepsDeleteClearsAndHidingStops) {
    RecorderFixture t;
    const std::optional<Shortcut> before = t.binding;
    t.recorder.click();
    t.press(Qt::Key_Escape);
    EXPECT_EQ(t.binding, before);
    EXPECT_FALSE(t.recorder.recording());

    t.recorder.click();
    t.press(Qt::Key_Backspace);
    EXPECT_EQ(t.binding, std::nullopt);
    EXPECT_EQ(t.recorder.text(), QStringLiteral("Record Shortcut"));

    t.recorder.click();
    // Hidden in the middle of a recording, with no key to end it, the recorder must still give the
    // hot keys back.
    t.recorder.hide();
    EXPECT_FALSE(t.recorder.recording());
    EXPECT_FALSE(HotkeyCenter::shared().suspended());
}

TEST(ShortcutRecorderTest, ACombinationAnotherProgramHoldsIsShownAsInUse) {
    RecorderFixture t;
    // Another program holds Ctrl+Space: the toggle key's registration fails.
    HotkeyCenter::shared().registerTable(
        {{HotkeyAction::of(HotkeyAction::Kind::ask), *t.binding},
         {HotkeyAction::of(HotkeyAction::Kind::toggle), *t.binding}});
    // The clash arises after the recorder was built, so its label is brought up to date first.
    t.recorder.refresh();
    EXPECT_TRUE(t.recorder.text().endsWith(QStringLiteral("in use by another program")));
}
