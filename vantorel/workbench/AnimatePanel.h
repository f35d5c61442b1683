/* Animation panel: the parameter rows and the animation control. */
#ifndef ANIMATEPANEL_H
#define ANIMATEPANEL_H
#include "Vantorel.h"

#define PARAM_ROW_COUNT      4
#define PARAM_ROW_FROM       0
#define PARAM_ROW_TO         1
#define PARAM_ROW_REPEAT     2
#define PARAM_ROW_DELAY      3
#define PARAM_ROW_HEIGHT     18
#define PARAM_LABEL_WIDTH    170
#define PARAM_EDIT_X         170
#define PARAM_EDIT_WIDTH     100
#define PARAM_SPIN_X         270
#define PARAM_SPIN_WIDTH     50
#define PARAM_MIN            0
#define PARAM_MAX            100
#define PARAM_CAPTION_LENGTH 24
/* row 3 counts the interval in tenths of a second */
#define ANIMATE_DELAY_UNIT   100

#define ANIMATE_X           7
#define ANIMATE_Y           75
#define ANIMATE_SIZE        270
#define ANIMATE_CLIP_COUNT  6
#define ANIMATE_PATH_LENGTH 64
/* a single frame is shown as a play of that frame once */
#define ANIMATE_ONCE        1
/* Starts clip k (0..5) with the current row values; the double-click on icon k calls it. */
void AnimateClipStart(HWND hWnd, int k);

#endif
