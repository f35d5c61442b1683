// What the display-properties sheet computes without a window.
#include <gtest/gtest.h>
#include "display_sheet/DisplaySheetCalc.h"

namespace {

// Line and page steps are refused because TB_ENDTRACK, which does count, follows once the key or
// button is released. Only the low word holds the notification code, so a position packed above it
// must not change the answer.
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

// nFormat is the room left inside the margins. For a text of 28 in 23, five are missing: three
// come off the right margin and two off the left, giving 1 and 0. At 30 seven are missing but the
// margins hold six, so both end at 0 and the answer is false.
TEST(ScreenMarginsToFit, TakesWhatIsMissingOffTheRightMarginThenTheLeft)
{
    struct {
        int nText, nFormat, nLeft, nRight;
        bool bFits;
        int nLeftAfter, nRightAfter;
    } const cases[] = {
        {20, 23, 3, 3, true, 3, 3}, // fits: the margins stay
        {23, 23, 3, 3, true, 3, 3},  {25, 23, 3, 3, true, 3, 1},
        {28, 23, 3, 3, true, 1, 0}, // "9999" in the interval field, 96 DPI
        {29, 23, 3, 3, true, 0, 0},  {30, 23, 3, 3, false, 0, 0},
        {12, 10, 0, 0, false, 0, 0},
    };
    for (const auto &c : cases) {
        // Copies, because the function changes the margins through the pointers and the table is
        // const.
        int nLeft = c.nLeft, nRight = c.nRight;
        EXPECT_EQ(ScreenMarginsToFit(c.nText, c.nFormat, &nLeft, &nRight), c.bFits) << c.nText << " in " << c.nFormat;
        EXPECT_EQ(nLeft, c.nLeftAfter) << c.nText << " in " << c.nFormat;
        EXPECT_EQ(nRight, c.nRightAfter) << c.nText << " in " << c.nFormat;
    }
}

} // namespace
