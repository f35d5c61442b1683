// What the display-properties sheet computes without a window.
#include <gtest/gtest.h>
#include "display_sheet/DisplaySheetCalc.h"

namespace {

TEST(ScreenTrackFollows, StepsOnlyWhenTheyEndAndTheThumbAllTheTime)
{
    struct {
        WPARAM wParam;
        bool bFollows;
    } const cases[] = {
        {TB_LINEUP, false},
        {TB_LINEDOWN, false},
        {TB_PAGEUP, false},
        {TB_PAGEDOWN, false},
        {TB_THUMBPOSITION, true},
        {TB_THUMBTRACK, true},
        {TB_TOP, true},
        {TB_BOTTOM, true},
        {TB_ENDTRACK, true},
        // the position rides in the high word of a thumb's notification
        {MAKEWPARAM(TB_THUMBTRACK, 7), true},
        {MAKEWPARAM(TB_LINEDOWN, 7), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ScreenTrackFollows(c.wParam), c.bFollows) << std::hex << c.wParam;
}

} // namespace
