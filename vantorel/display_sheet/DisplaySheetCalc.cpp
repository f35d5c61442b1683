#include "display_sheet/DisplaySheetCalc.h"

/* the codes that only announce a step have neither bit: TB_LINEUP .. TB_PAGEDOWN are 0..3 */
#define TRACK_FOLLOW_MASK 0x0C

bool ScreenTrackFollows(WPARAM wParam)
{
    return (wParam & TRACK_FOLLOW_MASK) != 0;
}

bool ScreenMarginsToFit(int nText, int nFormat, int *pnLeft, int *pnRight)
{
    int nShort = nText - nFormat;
    if (nShort <= 0)
        return true;
    int nRight = nShort < *pnRight ? nShort : *pnRight;
    *pnRight -= nRight;
    nShort -= nRight;
    int nLeft = nShort < *pnLeft ? nShort : *pnLeft;
    *pnLeft -= nLeft;
    return nShort == nLeft;
}
