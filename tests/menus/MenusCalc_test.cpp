// What the menu laboratory computes without a window.
#include <gtest/gtest.h>
#include "menus/MenusCalc.h"

namespace {

TEST(ContextMenuPointOf, BothWordsUnsigned)
{
    struct {
        LPARAM lParam;
        LONG x, y;
    } cases[] = {
        {MAKELPARAM(10, 20), 10, 20},
        {(LPARAM)0xFFFFFFFF, 65535, 65535}, // the keyboard's request
        {MAKELPARAM(0x8001, 3), 0x8001, 3},
        {0, 0, 0},
    };
    for (const auto &t : cases) {
        POINT p = ContextMenuPoint(t.lParam);
        EXPECT_EQ(p.x, t.x) << std::hex << t.lParam;
        EXPECT_EQ(p.y, t.y) << std::hex << t.lParam;
    }
}

} // namespace
