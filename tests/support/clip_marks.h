// Reading the marks that tools/assetgen draws into every frame of the clips file\1.avi to
// file\6.avi, so a test can tell from the screen which clip and which frame is on show.
//
// A frame is 120 x 90 pixels. Rows 0..5 are a bar in the clip's own pure colour (clip 1 red,
// 2 green, 3 blue, 4 yellow, 5 magenta, 6 cyan). Rows 80..89 are eight cells 15 pixels wide;
// cell b, counted from the left, is white when bit b of the frame number is 1, black when 0.
#ifndef CLIP_MARKS_H
#define CLIP_MARKS_H

#include <windows.h>
#include <stdlib.h>

#define CLIP_COUNT             6
#define CLIP_FRAME_WIDTH       120
#define CLIP_FRAME_HEIGHT      90
#define CLIP_FRAME_COUNT       32
#define CLIP_FRAMES_PER_SECOND 10
#define CLIP_BAR_HEIGHT        6
#define CLIP_MARK_TOP          80
#define CLIP_MARK_HEIGHT       10
#define CLIP_MARK_CELLS        8
#define CLIP_MARK_CELL_WIDTH   15
// Per channel; the screen may not give back the exact palette colour.
#define CLIP_COLOUR_TOLERANCE  40

// Bar colour of clip nClip (1..CLIP_COUNT).
inline COLORREF ClipBarColour(int nClip)
{
    static const COLORREF cColours[CLIP_COUNT] = {RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(0, 0, 255),
                                                  RGB(255, 255, 0), RGB(255, 0, 255), RGB(0, 255, 255)};
    return nClip >= 1 && nClip <= CLIP_COUNT ? cColours[nClip - 1] : CLR_INVALID;
}

inline bool ClipColourNear(COLORREF cSeen, COLORREF cWanted)
{
    return cSeen != CLR_INVALID && cWanted != CLR_INVALID &&
           abs((int)GetRValue(cSeen) - (int)GetRValue(cWanted)) <= CLIP_COLOUR_TOLERANCE &&
           abs((int)GetGValue(cSeen) - (int)GetGValue(cWanted)) <= CLIP_COLOUR_TOLERANCE &&
           abs((int)GetBValue(cSeen) - (int)GetBValue(cWanted)) <= CLIP_COLOUR_TOLERANCE;
}

// Clip whose bar colour cSeen is, or 0.
inline int ClipOfColour(COLORREF cSeen)
{
    for (int nClip = 1; nClip <= CLIP_COUNT; nClip++)
        if (ClipColourNear(cSeen, ClipBarColour(nClip)))
            return nClip;
    return 0;
}

// Frame number shown with its top left pixel at (x0, y0) of hdc, or -1 when a cell is
// neither black nor white (no frame there, or not one of these clips).
inline int DecodeClipFrame(HDC hdc, int x0, int y0)
{
    int nFrame = 0;
    for (int b = 0; b < CLIP_MARK_CELLS; b++) {
        COLORREF c = GetPixel(hdc, x0 + b * CLIP_MARK_CELL_WIDTH + CLIP_MARK_CELL_WIDTH / 2,
                              y0 + CLIP_MARK_TOP + CLIP_MARK_HEIGHT / 2);
        if (ClipColourNear(c, RGB(255, 255, 255)))
            nFrame |= 1 << b;
        else if (!ClipColourNear(c, RGB(0, 0, 0)))
            return -1;
    }
    return nFrame;
}

// Clip (1..CLIP_COUNT) shown with its top left pixel at (x0, y0) of hdc, or 0. The bar is
// read at three places that must agree, so a background of a similar colour is not taken
// for a clip.
inline int DecodeClipNumber(HDC hdc, int x0, int y0)
{
    int y = y0 + CLIP_BAR_HEIGHT / 2;
    int nClip = ClipOfColour(GetPixel(hdc, x0 + CLIP_FRAME_WIDTH / 2, y));
    if (nClip == 0 || ClipOfColour(GetPixel(hdc, x0 + 1, y)) != nClip ||
        ClipOfColour(GetPixel(hdc, x0 + CLIP_FRAME_WIDTH - 2, y)) != nClip)
        return 0;
    return nClip;
}

// Finds the top left pixel of a frame shown in rArea of hdc: walks down the middle column
// to the first bar-coloured pixel, then left to the bar's start. Spares a test from
// depending on how the control centres the frame.
inline bool FindClipFrame(HDC hdc, const RECT &rArea, POINT *pOrigin)
{
    int x = (rArea.left + rArea.right) / 2;
    for (int y = rArea.top; y < rArea.bottom; y++) {
        int nClip = ClipOfColour(GetPixel(hdc, x, y));
        if (nClip == 0)
            continue;
        int x0 = x;
        while (x0 > rArea.left && ClipOfColour(GetPixel(hdc, x0 - 1, y)) == nClip)
            x0--;
        if (DecodeClipNumber(hdc, x0, y) != nClip)
            return false;
        pOrigin->x = x0;
        pOrigin->y = y;
        return true;
    }
    return false;
}

#endif
