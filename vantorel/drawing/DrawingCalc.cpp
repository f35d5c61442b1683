#include "drawing/DrawingCalc.h"

unsigned long long qwRandom = RANDOM_START;

long LongRandom(unsigned long long *pqwState)
{
    /* 64-bit linear congruential step; the high bits are the well-mixed ones */
    *pqwState = *pqwState * 6364136223846793005ULL + 1442695040888963407ULL;
    // Dropping 33 of 64 bits leaves 31, so the value fits a 32-bit long without turning negative.
    return (long)(*pqwState >> 33);
}

int RandomBelow(unsigned long long *pqwState, int n)
{
    if (n == 0)
        return 0;
    /* truncating remainder: the sign of n does not matter, the result is never negative */
    return (int)(LongRandom(pqwState) % n);
}

static COLORREF RandomColour(unsigned long long *pqwState)
{
    // Three statements fix the order of the draws; inside one RGB expression the order of
    // evaluation would be unspecified.
    int nRed = RandomBelow(pqwState, COLOUR_LEVELS);
    int nGreen = RandomBelow(pqwState, COLOUR_LEVELS);
    int nBlue = RandomBelow(pqwState, COLOUR_LEVELS);
    return RGB(nRed, nGreen, nBlue);
}

/* x and y alternate in every coordinate list of a figure */
static void RandomCoords(unsigned long long *pqwState, int nWidth, int nBand, int *pCoords, int nCount)
{
    for (int k = 0; k < nCount; k++)
        pCoords[k] = k % 2 ? RandomBelow(pqwState, nBand) + nYTBar : RandomBelow(pqwState, nWidth);
}

void FiguresChoose(unsigned long long *pqwState, int nWidth, int nBand, FIGURES *pFigures)
{
    pFigures->crBrush = RandomColour(pqwState);
    pFigures->crPen = RandomColour(pqwState);
    RandomCoords(pqwState, nWidth, nBand, pFigures->pRect, 4);
    RandomCoords(pqwState, nWidth, nBand, pFigures->pPie, 8);
    RandomCoords(pqwState, nWidth, nBand, pFigures->pRound, 6);
}

void WheelStart(WHEEL *pWheel)
{
    pWheel->nDiff = pWheel->ni = 1;
    pWheel->nXDiff = pWheel->nYDiff = 1;
    pWheel->niX = pWheel->niY = 1;
    pWheel->bXY = 1;
}

void WheelMove(WHEEL *pWheel, const RECT *rClient)
{
    if (pWheel->bXY) {
        // At 16 the step turns to -1 and is still taken, so the spoke's end goes to 15 and the
        // next call moves the other axis.
        if (pWheel->nXDiff >= SPOKE_LIMIT || pWheel->nXDiff <= 0) {
            pWheel->bXY = 0;
            pWheel->niX = -pWheel->niX;
        }
        pWheel->nXDiff += pWheel->niX;
    } else {
        if (pWheel->nYDiff >= SPOKE_LIMIT || pWheel->nYDiff <= 0) {
            pWheel->bXY = 1;
            pWheel->niY = -pWheel->niY;
        }
        pWheel->nYDiff += pWheel->niY;
    }
    // With left 0 and right 400 the wheel turns at 383, and this same call moves it to 382. The
    // spoke's step on the current axis is reversed too, and the other axis takes over the same
    // value.
    if (pWheel->nDiff <= 0 || rClient->left + pWheel->nDiff >= rClient->right - WHEEL_MARGIN) {
        pWheel->ni = -pWheel->ni;
        if (pWheel->bXY) {
            pWheel->niX = -pWheel->niX;
            pWheel->niY = pWheel->niX;
        } else {
            pWheel->niY = -pWheel->niY;
            pWheel->niX = pWheel->niY;
        }
    }
    pWheel->nDiff += pWheel->ni;
}

RECT MaximisedRect(const RECT *rWork, int cxFrame, int cyFrame)
{
    RECT rMax = {rWork->left - cxFrame, rWork->top - cyFrame, rWork->right + cxFrame, rWork->bottom + cyFrame};
    return rMax;
}

RECT CircleBox(const RECT *rClient)
{
    // For a client area of 800 by 644, y is 300 and x is 400, giving the box 100, 28, 700, 628.
    int y = ((rClient->bottom - nYSBar) - (rClient->top + nYTBar)) / 2;
    int x = (rClient->right - rClient->left) / 2;
    RECT rBox = {x - y, rClient->top + nYTBar, x + y, rClient->bottom - nYSBar};
    return rBox;
}

RECT PlaybackRect(const RECT *rClient)
{
    RECT rPlay = {rClient->left, rClient->top + nYTBar + PLAYBACK_GAP, rClient->right,
                  rClient->bottom - nYSBar - PLAYBACK_GAP};
    return rPlay;
}

BOOL PolygonPointAdd(POINT *Points, int *pnPoints, LPARAM lParam)
{
    if (*pnPoints >= POLY_MAX_POINTS)
        return FALSE;
    Points[*pnPoints].x = LOWORD(lParam);
    Points[*pnPoints].y = HIWORD(lParam);
    (*pnPoints)++;
    return TRUE;
}

HRGN PolygonRegion(const POINT *Points, int nPoints)
{
    /* Wine makes an empty region even of 0, 1 or 2 vertices; Windows makes none of an empty
       list. Refusing them here shows "Это не многоугольник" alike on both. */
    if (nPoints < POLY_MIN_POINTS)
        return NULL;
    HRGN hRgn = CreatePolygonRgn(Points, nPoints, WINDING);
    /* corners on one line, or all in one spot, enclose no pixel: selected, the empty region
       would clip every figure away and the band would look frozen */
    RECT rBox;
    if (hRgn && GetRgnBox(hRgn, &rBox) == NULLREGION) {
        DeleteObject(hRgn);
        return NULL;
    }
    return hRgn;
}
