/* What the display-properties sheet computes without a window. */
#ifndef DISPLAY_SHEET_CALC_H
#define DISPLAY_SHEET_CALC_H
#include "Vantorel.h"

/* Whether the settings page follows a trackbar notification (the code in the low word of
   wParam): codes 0..3 only announce a step, which TB_ENDTRACK then ends; 4..8 are followed */
bool ScreenTrackFollows(WPARAM wParam);

/* The margins of a field nFormat pixels wide between its margins that let a text of nText
   pixels in whole: what is missing comes off the right margin first, then the left one.
   Returns false when even no margin is not enough. */
bool ScreenMarginsToFit(int nText, int nFormat, int *pnLeft, int *pnRight);

#endif
