#include "display_sheet/DisplaySheetCalc.h"

/* the codes that only announce a step have neither bit: TB_LINEUP .. TB_PAGEDOWN are 0..3 */
static const WPARAM wTrackFollowMask = 0x0C;

bool ScreenTrackFollows(WPARAM wParam)
{
    return (wParam & wTrackFollowMask) != 0;
}
