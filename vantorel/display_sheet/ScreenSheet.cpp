#include <stdio.h>
#include "display_sheet/ScreenPages.h"

#define SHEET_PAGES 3

static PROPSHEETHEADERA PropSheetHeader;
/* The sheet steps through the array by each record's dwSize: with the 40-byte first layout
   the elements must be 40 bytes too, which today's PROPSHEETPAGEA is not. */
static PROPSHEETPAGEA_V1 PropSheetPage[SHEET_PAGES];

void ScreenSheetCreate(HWND hWnd)
{
    int i;
    for (i = 0; i < SHEET_PAGES; i++) {
        PropSheetPage[i].dwSize = sizeof PropSheetPage[i];
        PropSheetPage[i].dwFlags = PSP_DEFAULT;
        PropSheetPage[i].hInstance = hGlobalInstance;
        PropSheetPage[i].pszTemplate = MAKEINTRESOURCEA(IDD_SCREEN1 + i);
        PropSheetPage[i].lParam = 0;
    }
    PropSheetPage[0].pfnDlgProc = ScreenDlg1;
    PropSheetPage[1].pfnDlgProc = ScreenDlg2;
    PropSheetPage[2].pfnDlgProc = ScreenDlg3;

    /* the first header layout, 40 bytes, ending with pfnCallback */
    PropSheetHeader.dwSize = PROPSHEETHEADERA_V1_SIZE;
    PropSheetHeader.dwFlags = PSH_WIZARD | PSH_PROPSHEETPAGE;
    PropSheetHeader.hwndParent = hWnd;
    PropSheetHeader.hInstance = hGlobalInstance;
    PropSheetHeader.hIcon = 0;
    PropSheetHeader.nPages = SHEET_PAGES;
    PropSheetHeader.ppsp = (LPCPROPSHEETPAGEA)PropSheetPage;
}

void ScreenSheetOpen(HWND)
{
    PropertySheetA(&PropSheetHeader);
}

void ScreenListFill(HWND hList, UINT uAdd, const char *cFormat)
{
    char cItem[16]; /* the longest, "Набор цветов №8", fills it with its zero */
    int q;
    for (q = 0; q < SHEET_PICTURES; q++) {
        sprintf(cItem, cFormat, q + 1);
        SendMessageA(hList, uAdd, 0, (LPARAM)cItem);
    }
}

void ScreenPageBox(HWND hDlg, LPCSTR cText)
{
    MessageBoxA(hDlg, cText, SHEET_CAPTION, MB_OK | MB_ICONINFORMATION);
}

void ScreenPageNotify(HWND hDlg, const NMHDR *pnmhdr, DWORD dwButtons)
{
    /* No page sets a message result: every notification reads 0 and goes ahead */
    switch (pnmhdr->code) {
    case PSN_SETACTIVE:
        /* posted: the sheet sets its buttons after the activation has returned */
        PostMessageA(GetParent(hDlg), PSM_SETWIZBUTTONS, 0, dwButtons);
        break;
    case PSN_QUERYCANCEL: ScreenPageBox(hDlg, "Изменения не вступят в силу никогда"); break;
    }
}

void ScreenPictureRelease(HBITMAP *phBitMap)
{
    if (*phBitMap) {
        DeleteObject(*phBitMap);
        *phBitMap = NULL;
    }
}

BOOL ScreenPageEnd(HWND hDlg, UINT Message, HBITMAP *phFirst, HBITMAP *phSecond)
{
    ScreenPictureRelease(phFirst);
    if (phSecond)
        ScreenPictureRelease(phSecond);
    if (Message != WM_CLOSE)
        return FALSE;
    EndDialog(hDlg, 0);
    return TRUE;
}

void ScreenPictureShow(HWND hStatic, HBITMAP *phBitMap, int k, int cx, int cy)
{
    ScreenPictureRelease(phBitMap);
    /* the identifier is added in 16 bits: no selection (-1) names bitmap 39, which does not exist */
    *phBitMap = (HBITMAP)LoadImageA(hGlobalInstance, MAKEINTRESOURCEA((WORD)(IDB_PICTURE0 + k)), IMAGE_BITMAP, cx, cy,
                                    LR_DEFAULTCOLOR);
    SendMessageA(hStatic, STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)*phBitMap);
}
