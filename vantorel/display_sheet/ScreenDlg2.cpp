#include <stdio.h>
#include <string.h>
#include "display_sheet/DisplaySheetCalc.h"
#include "display_sheet/ScreenPages.h"

#define SAVER_INTERVAL_MIN   0
#define SAVER_INTERVAL_MAX   9999
#define SAVER_INTERVAL_START 10

/* The field has no horizontal scrolling, yet a caret past its format rectangle scrolls it, and
   the up-down puts the caret there: it selects the whole text after each step. Four digits of
   the dialog font Wine substitutes (DejaVu Sans, 7 pixels a digit at 96 DPI) are wider than the
   field between its margins, so 1000 showed as "000". Where the largest value does not fit, the
   margins give way just enough; where it fits they stay. */
static void IntervalFit(HWND hEdit)
{
    char cWidest[16];
    int nDigits = sprintf(cWidest, "%d", SAVER_INTERVAL_MAX);
    HDC hdc = GetDC(hEdit);
    HGDIOBJ hOld = SelectObject(hdc, (HGDIOBJ)SendMessageA(hEdit, WM_GETFONT, 0, 0));
    SIZE size;
    LONG nDigit = 0;
    char cDigit = '0';
    for (char c = '0'; c <= '9'; c++)
        if (GetTextExtentPoint32A(hdc, &c, 1, &size) && size.cx > nDigit) {
            nDigit = size.cx;
            cDigit = c;
        }
    memset(cWidest, cDigit, nDigits);
    GetTextExtentPoint32A(hdc, cWidest, nDigits, &size);
    SelectObject(hdc, hOld);
    ReleaseDC(hEdit, hdc);
    RECT rFormat;
    SendMessageA(hEdit, EM_GETRECT, 0, (LPARAM)&rFormat);
    DWORD dwMargins = (DWORD)SendMessageA(hEdit, EM_GETMARGINS, 0, 0);
    int nLeft = LOWORD(dwMargins), nRight = HIWORD(dwMargins);
    ScreenMarginsToFit(size.cx, rFormat.right - rFormat.left, &nLeft, &nRight);
    SendMessageA(hEdit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(nLeft, nRight));
}

/* The screensaver page: eight screensavers, the interval with its up-down, the password box */
INT_PTR CALLBACK ScreenDlg2(HWND hDlg, UINT Message, WPARAM wParam, LPARAM lParam)
{
    static HWND hComboBox, hSpin, hEdit, hStaticBitmap;
    static HBITMAP hBitMap;
    LPNMHDR pnmhdr;

    switch (Message) {
    case WM_INITDIALOG:
        hComboBox = GetDlgItem(hDlg, IDC_SAVER_LIST);
        hSpin = GetDlgItem(hDlg, IDC_SAVER_SPIN);
        hEdit = GetDlgItem(hDlg, IDC_SAVER_INTERVAL);
        hStaticBitmap = GetDlgItem(hDlg, IDC_SHEET_PICTURE);
        ScreenListFill(hComboBox, CB_ADDSTRING, "Заствка №%d");
        SendMessageA(hComboBox, CB_SETCURSEL, 0, 0);
        ScreenPictureShow(hStaticBitmap, &hBitMap, 0, SHEET_PICTURE_SIDE, SHEET_PICTURE_SIDE);
        SendMessageA(hSpin, UDM_SETBUDDY, (WPARAM)hEdit, 0);
        SendMessageA(hSpin, UDM_SETRANGE, 0, MAKELPARAM(SAVER_INTERVAL_MAX, SAVER_INTERVAL_MIN));
        SendMessageA(hSpin, UDM_SETPOS, 0, MAKELPARAM(SAVER_INTERVAL_START, 0));
        IntervalFit(hEdit);
        return TRUE;

    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_SAVER_LIST:
            if (HIWORD(wParam) == CBN_SELCHANGE)
                ScreenPictureShow(hStaticBitmap, &hBitMap, (int)SendMessageA(hComboBox, CB_GETCURSEL, 0, 0),
                                  SHEET_PICTURE_SIDE, SHEET_PICTURE_SIDE);
            break;
        case IDC_SAVER_PASSWORD:
            /* the box has toggled itself before it notifies */
            if (SendDlgItemMessageA(hDlg, IDC_SAVER_PASSWORD, BM_GETCHECK, 0, 0))
                ScreenPageBox(hDlg, "Вы в это ещё верите?");
            break;
        case IDC_SAVER_POWER:
        case IDC_SAVER_PREVIEW:
        case IDC_SAVER_SETTINGS: ScreenPageBox(hDlg, "Какие-то другие кнопки..."); break;
        }
        return TRUE;

    case WM_NOTIFY:
        /* the up-down's UDN_DELTAPOS reads 0 too, so every step goes ahead */
        pnmhdr = (LPNMHDR)lParam;
        ScreenPageNotify(hDlg, pnmhdr, PSWIZB_BACK | PSWIZB_NEXT);
        return TRUE;

    case WM_CLOSE:
    case WM_DESTROY: return ScreenPageEnd(hDlg, Message, &hBitMap, NULL);
    }
    return FALSE;
}
