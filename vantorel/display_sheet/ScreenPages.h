#ifndef SCREEN_PAGES_H
#define SCREEN_PAGES_H
#include "display_sheet/display_sheet.h"

/* What the three pages share: their pictures, their boxes, their wizard buttons. */

#define SHEET_PICTURES     8 /* bitmaps IDB_PICTURE0 .. IDB_PICTURE0 + 7 */
#define SHEET_PICTURE_SIDE 64
#define SHEET_STRIP_WIDTH  142 /* the colour strip of the settings page */
#define SHEET_STRIP_HEIGHT 24
#define SHEET_CAPTION      "Лабораторная №3" /* of every box of the pages */

/* Adds the eight entries of a page's list to a list box or combo box (uAdd is LB_ADDSTRING or
   CB_ADDSTRING): cFormat, ending in "№%d", formatted with 1 to 8 */
void ScreenListFill(HWND hList, UINT uAdd, const char *cFormat);
/* The pages' informational box, owned by the page */
void ScreenPageBox(HWND hDlg, LPCSTR cText);
/* The notifications every page answers alike: its wizard buttons, the Cancel box */
void ScreenPageNotify(HWND hDlg, const NMHDR *pnmhdr, DWORD dwButtons);
/* Deletes the bitmap *phBitMap, loads picture k at cx by cy into it and shows it in hStatic */
void ScreenPictureShow(HWND hStatic, HBITMAP *phBitMap, int k, int cx, int cy);
/* Deletes a bitmap a page holds and empties its variable, so nothing is deleted twice */
void ScreenPictureRelease(HBITMAP *phBitMap);
/* A page's WM_CLOSE and WM_DESTROY: the bitmaps it shows are deleted (phSecond may be NULL);
   WM_CLOSE also ends the page. The sheet destroys its pages without WM_CLOSE. Returns the
   page's result. */
BOOL ScreenPageEnd(HWND hDlg, UINT Message, HBITMAP *phFirst, HBITMAP *phSecond);

#endif
