/*
 * Computes hit tests, drag positions and timer steps from arguments alone, without shared state.
 */
#include "workbench/WorkbenchCalc.h"

int IconHitTest(const RECT *prIcon, int nIcons, POINT Point)
{
    int k;
    for (k = 0; k < nIcons; k++)
        if (PtInRect(&prIcon[k], Point))
            break;
    return k;
}

// Client to window coordinates: the drag image is placed from the window's corner.
POINT IconDragPoint(POINT Point, int nBorderX, int nBorderY, int nCaption, int nMenu)
{
    POINT pWindow;
    pWindow.x = Point.x + nBorderX;
    pWindow.y = Point.y + nBorderY + nCaption + nMenu;
    return pWindow;
}

ANIMATESTEP AnimateStepNext(int wFrom, int wTo, int cRepeat, int wFromT)
{
    ANIMATESTEP Step;
    Step.cRepeat = cRepeat;
    Step.wFromT = wFromT + 1;
    // With wFrom 2 and wTo 5, frame 4 is followed by 2, which uses up a finite repeat.
    if (Step.wFromT == wTo) {
        if (Step.cRepeat != ANIMATE_ENDLESS)
            Step.cRepeat--;
        Step.wFromT = wFrom;
    }
    Step.bStop = Step.cRepeat == 0;
    return Step;
}
