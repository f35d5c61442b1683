/* What the workbench computes without a window: the icons' hit test, the drag image's point
   and the animation panel's frame stepping. */
#ifndef WORKBENCH_CALC_H
#define WORKBENCH_CALC_H
#include "Vantorel.h"

/* Index of the first icon whose square holds Point, or nIcons when none does:
   the lowest index wins where squares overlap. */
int IconHitTest(const RECT *prIcon, int nIcons, POINT Point);

/* A client-area point in the coordinates of the whole window (frame, caption and menu bar
   included), as the drag image wants them. */
POINT IconDragPoint(POINT Point, int nBorderX, int nBorderY, int nCaption, int nMenu);

/* the repeat count that is never counted down */
#define ANIMATE_ENDLESS (-1)

/* One timer step: the frame to show next, the passes still to go, and whether the timer stops. */
struct ANIMATESTEP {
    int wFromT;
    int cRepeat;
    BOOL bStop;
};
ANIMATESTEP AnimateStepNext(int wFrom, int wTo, int cRepeat, int wFromT);

#endif
