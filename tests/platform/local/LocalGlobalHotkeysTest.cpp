#include "platform/local/LocalGlobalHotkeys.h"

#include "support/X11Fixture.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

// Xlib's macros come after every Qt header.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace velmora {
namespace {

constexpr std::uint32_t kControl = 0x1000;
constexpr std::uint32_t kOption = 0x800;
constexpr std::uint32_t kSpace = 49;
constexpr std::uint32_t kF5 = 96;

using Heard = std::vector<std::pair<std::uint32_t, bool>>;

TEST(LocalGlobalHotkeysTest, ANumberHoldsOneCombinationAndACombinationOneNumber) {
    LocalGlobalHotkeys keys;
    Heard heard;
    keys.setReceiver([&](std::uint32_t n, bool released) { heard.emplace_back(n, released); });
    EXPECT_TRUE(keys.add(1, 49, kOption));
    EXPECT_FALSE(keys.add(2, 49, kOption));
    EXPECT_TRUE(keys.add(1, 118, 0)); // replaces what number 1 held
    EXPECT_TRUE(keys.add(2, 49, kOption));
    EXPECT_TRUE(keys.press(118, 0));
    EXPECT_TRUE(heard.empty()); // typed keys arrive from the event loop
    keys.remove(2);
    keys.remove(7);
    EXPECT_FALSE(keys.release(49, kOption));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_EQ(heard, (Heard{{1, false}}));
    EXPECT_FALSE(keys.grabsSystemKeys());
}

// A key typed on the display reaches the receiver by the number it was
// grabbed under, down once and up once, and the receiver may grab more keys
// while it runs.
TEST(LocalGlobalHotkeysTest, AGrabbedKeyReachesTheReceiverByItsNumber) {
    VELMORA_START_X11(x);
    LocalGlobalHotkeys keys(true, x->name());
    ASSERT_TRUE(keys.systemWide());
    Heard heard;
    bool addedMore = false;
    keys.setReceiver([&](std::uint32_t n, bool released) {
        heard.emplace_back(n, released);
        if (!std::exchange(addedMore, true))
            addedMore = keys.add(8, kF5, 0);
    });
    ASSERT_TRUE(keys.add(7, kSpace, kControl | kOption));

    Display* user = XOpenDisplay(x->name().constData());
    ASSERT_NE(user, nullptr);
    const auto type = [user](std::initializer_list<KeySym> chord) {
        for (const KeySym key : chord)
            XTestFakeKeyEvent(user, XKeysymToKeycode(user, key), True, CurrentTime);
        for (auto it = std::rbegin(chord); it != std::rend(chord); ++it)
            XTestFakeKeyEvent(user, XKeysymToKeycode(user, *it), False, CurrentTime);
        XFlush(user);
    };
    type({XK_Control_L, XK_Alt_L, XK_space});
    EXPECT_TRUE(test::waitUntil([&] { return heard.size() >= 2; }));
    type({XK_F5});
    EXPECT_TRUE(test::waitUntil([&] { return heard.size() >= 4; }));
    XCloseDisplay(user);
    EXPECT_TRUE(addedMore);
    EXPECT_EQ(heard, (Heard{{7, false}, {7, true}, {8, false}, {8, true}}));
}

} // namespace
} // namespace velmora
