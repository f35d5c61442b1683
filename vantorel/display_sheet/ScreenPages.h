#ifndef SCREEN_PAGES_H
#define SCREEN_PAGES_H
#include "display_sheet/display_sheet.h"

/* What the three pages share: their pictures, their boxes, their wizard buttons. */

enum {
    nPictures = 8,              /* bitmaps IDB_PICTURE0 .. IDB_PICTURE0 + 7 */
    nPictureSide = 64,
    nStripWidth = 142,          /* the colour strip of the settings page */
    nStripHeight = 24
};

/* The pages' informational box, owned by the page */
void ScreenPageBox(HWND hDlg, LPCSTR cText);
/* The notifications every page answers alike: its wizard buttons, the Cancel box */
void ScreenPageNotify(HWND hDlg, const NMHDR *pnmhdr, DWORD dwButtons);
/* Deletes the bitmap *phBitMap, loads picture k at cx by cy into it and shows it in hStatic */
void ScreenPictureShow(HWND hStatic, HBITMAP *phBitMap, int k, int cx, int cy);
/* Deletes a bitmap a page holds and empties its variable, so nothing is deleted twice */
void ScreenPictureRelease(HBITMAP *phBitMap);

#endif
