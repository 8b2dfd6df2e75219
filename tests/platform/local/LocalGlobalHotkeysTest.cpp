#include "platform/local/LocalGlobalHotkeys.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace velmora {
namespace {

constexpr std::uint32_t kOption = 0x800;

TEST(LocalGlobalHotkeysTest, ANumberHoldsOneCombinationAndACombinationOneNumber) {
    LocalGlobalHotkeys keys;
    std::vector<std::pair<std::uint32_t, bool>> heard;
    keys.setReceiver([&](std::uint32_t n, bool released) { heard.emplace_back(n, released); });
    EXPECT_TRUE(keys.add(1, 49, kOption));
    EXPECT_FALSE(keys.add(2, 49, kOption));
    EXPECT_TRUE(keys.add(1, 118, 0)); // replaces what number 1 held
    EXPECT_TRUE(keys.add(2, 49, kOption));
    EXPECT_TRUE(keys.press(118, 0));
    keys.remove(2);
    keys.remove(7);
    EXPECT_FALSE(keys.release(49, kOption));
    EXPECT_EQ(heard, (std::vector<std::pair<std::uint32_t, bool>>{{1, false}}));
    EXPECT_FALSE(keys.grabsSystemKeys());
}

} // namespace
} // namespace velmora
