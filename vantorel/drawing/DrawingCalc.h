/* What the drawing dialog computes without a window: its random numbers, the figures of a
   tick, the rolling wheel, its maximised place, the clipping shapes and the playback rectangle. */
#ifndef DRAWING_CALC_H
#define DRAWING_CALC_H
#include "Vantorel.h"

/* ---- Layout of the client area ---- */
#define nYTBar       28 /* toolbar band at the top */
#define nYSBar       16 /* status band at the bottom */
#define PLAYBACK_GAP 10 /* between the bands and the played picture */

/* ---- The wheel in the status band ---- */
#define WHEEL_WIDTH  16 /* its box is 16 wide, from 15 to 1 above the bottom */
#define WHEEL_TOP    15
#define WHEEL_BOTTOM 1
#define SPOKE_LIMIT  16 /* the spoke's end turns at 0 and at 16 */
#define WHEEL_MARGIN 17 /* the wheel turns back this far from the right edge */

/* ---- Timer ---- */
#define DRAW_PERIOD 100 /* ms between ticks */

/* ---- Random numbers ---- */
/* A 31-bit generator that is never seeded: every run draws the same sequence from here */
#define RANDOM_START  20050401ULL
#define COLOUR_LEVELS 256
/* Where the program's one sequence stands; only the figures draw from it */
extern unsigned long long qwRandom;
/* The next number of a sequence, 0 to 2^31 - 1 */
long LongRandom(unsigned long long *pqwState);
/* A random number below n: 0 without drawing when n is 0; otherwise the remainder of
   LongRandom by n, which lies in 0 .. |n| - 1 for either sign of n */
int RandomBelow(unsigned long long *pqwState, int n);

/* ---- The three figures of a tick ---- */
#define FILL_SOLID_MOD (-1) /* BrushMod of a solid brush; otherwise a hatch style */
struct FIGURES {
    COLORREF crBrush, crPen;
    int pRect[4];  /* x1 y1 x2 y2 */
    int pPie[8];   /* x1 y1 x2 y2 x3 y3 x4 y4 */
    int pRound[6]; /* x1 y1 x2 y2 x3 y3 */
};
/* Draws the tick's 24 numbers in their order: brush colour, pen colour, then the rectangle, the
   pie and the rounded rectangle, x below nWidth, y below nBand plus nYTBar */
void FiguresChoose(unsigned long long *pqwState, int nWidth, int nBand, FIGURES *pFigures);

/* ---- The wheel's motion ---- */
struct WHEEL {
    int nDiff, ni;      /* offset from the left edge and its step */
    int nXDiff, nYDiff; /* the spoke's end inside the wheel's box */
    int niX, niY;       /* their steps */
    int bXY;            /* 1: the spoke's end moves horizontally this tick */
};
void WheelStart(WHEEL *pWheel);
/* After the wheel is drawn: the spoke's end moves, then the wheel, bouncing off the edges of rClient */
void WheelMove(WHEEL *pWheel, const RECT *rClient);

/* ---- The maximised dialog ---- */
/* Where Windows puts a maximised window that has a sizing frame: over the work area, with the
   frame just off each of its edges and the caption on its top row */
RECT MaximisedRect(const RECT *rWork, int cxFrame, int cyFrame);

/* ---- Clipping shapes and playback ---- */
#define POINTS_SLOTS    256
#define POLY_MAX_POINTS 255 /* of the 256 slots only 255 become vertices */
#define POLY_MIN_POINTS 3   /* fewer enclose nothing: no region at all */
/* The circle's box: as high as the drawing band, centred on the middle of the client width */
RECT CircleBox(const RECT *rClient);
/* The drawing band less 10 pixels above and below */
RECT PlaybackRect(const RECT *rClient);
/* Adds the click at lParam (two unsigned words) as a vertex; FALSE when 255 are stored */
BOOL PolygonPointAdd(POINT *Points, int *pnPoints, LPARAM lParam);
/* The polygon by the winding rule, or none for fewer than three vertices or for a list that
   encloses no pixel */
HRGN PolygonRegion(const POINT *Points, int nPoints);

#endif
