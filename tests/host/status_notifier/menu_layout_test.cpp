// The one reading of a window's menu items that the pop-up menus and the
// exported menu share: each item of level n > 0 belongs to the nearest
// earlier item of level n - 1, and one with no such item belongs nowhere.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "host/qt/menu_layout.h"

namespace mv::test {
namespace {

constexpr std::size_t kNone = MenuLayout::kNone;
constexpr Record kRecords[] = {
    ControlRecord{.identity = 0x06040000, .kind = ControlKind::Window, .width = 10, .height = 10},
    MenuItemRecord{.identity = 0x26040001, .level = 1, .caption = "before any root"},   // 0: nowhere
    MenuItemRecord{.identity = 0x26040002, .level = 0, .caption = "root"},              // 1
    ControlRecord{.identity = 0x16040003, .kind = ControlKind::PictureBox},             //    not an item
    MenuItemRecord{.identity = 0x26040004, .level = 1, .caption = "-"},                 // 2
    MenuItemRecord{.identity = 0x26040005, .level = 1, .caption = "sub"},               // 3
    MenuItemRecord{.identity = 0x26040006, .level = 2, .caption = "inner"},             // 4
    MenuItemRecord{.identity = 0x26040007, .level = 3, .caption = "deeper"},            // 5
    MenuItemRecord{.identity = 0x26040008, .level = 1, .caption = "back up"},           // 6
    MenuItemRecord{.identity = 0x26040009, .level = 3, .caption = "skips a level"},     // 7: under 4, the last level 2
    MenuItemRecord{.identity = 0x2604000a, .level = 0, .caption = "second root"},       // 8
    MenuItemRecord{.identity = 0x2604000b, .level = 1, .caption = "late"},              // 9
};
constexpr WindowDefinition kWindow{0x52040001, kRecords};

TEST(MenuLayout, EachItemBelongsToTheNearestEarlierItemOneLevelUp) {
    const MenuLayout layout(kWindow);
    ASSERT_EQ(layout.size(), 10u);
    struct Place {
        std::size_t parent;
        std::vector<std::size_t> entries;
    };
    const Place expected[] = {
        {kNone, {}}, {kNone, {2, 3, 6}}, {1, {}}, {1, {4}}, {3, {5, 7}},
        {4, {}},     {1, {}},            {4, {}}, {kNone, {9}}, {8, {}},
    };
    for (std::size_t i = 0; i < layout.size(); ++i) {
        SCOPED_TRACE(layout.item(i).caption);
        EXPECT_EQ(layout.parent(i), expected[i].parent);
        EXPECT_EQ(layout.entries(i), expected[i].entries);
    }
    EXPECT_EQ(layout.find(0x26040006), 4u);
    EXPECT_EQ(layout.find(0x16040003), kNone);
    EXPECT_TRUE(IsSeparator(layout.item(2)));
    EXPECT_FALSE(IsSeparator(layout.item(3)));
}

}  // namespace
}  // namespace mv::test
