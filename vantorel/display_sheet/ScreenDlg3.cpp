/*
 * Runs one page of the wizard: it fills the controls when the page is created, then reloads a
 * bitmap whenever the combo or the trackbar changes. Each change goes through ScreenPictureShow,
 * which frees the bitmap held in the given variable before loading the next. The control handles
 * are kept in statics between messages, so WM_INITDIALOG must come first and one instance of the
 * page at a time is assumed.
 */
#include <stdio.h>
#include "display_sheet/ScreenPages.h"
#include "display_sheet/DisplaySheetCalc.h"

#define SET_TRACK_MIN 0
#define SET_TRACK_MAX (SHEET_PICTURES - 1)

/* The settings page: the trackbar picks a picture and a "%dx%d" label, the combo a colour strip */
INT_PTR CALLBACK ScreenDlg3(HWND hDlg, UINT Message, WPARAM wParam, LPARAM lParam)
{
    static HWND hComboBox, hStaticText, hTrackBar, hStaticBitmap1, hStaticBitmap2;
    // The page owns both bitmaps: the handles must survive between messages so that the next load,
    // or the end of the page, can delete them.
    static HBITMAP hBitMapSmall, hBitMapBig;
    char cItem[16];
    int q;
    LPNMHDR pnmhdr;

    switch (Message) {
    case WM_INITDIALOG:
        hComboBox = GetDlgItem(hDlg, IDC_SET_COLORS);
        hStaticText = GetDlgItem(hDlg, IDC_SET_RESLABEL);
        hTrackBar = GetDlgItem(hDlg, IDC_SET_TRACK);
        hStaticBitmap1 = GetDlgItem(hDlg, IDC_SHEET_PICTURE);
        hStaticBitmap2 = GetDlgItem(hDlg, IDC_SET_STRIP);
        ScreenListFill(hComboBox, CB_ADDSTRING, "Набор цветов №%d");
        SendMessageA(hComboBox, CB_SETCURSEL, 0, 0);
        SendMessageA(hTrackBar, TBM_SETRANGE, FALSE, MAKELPARAM(SET_TRACK_MIN, SET_TRACK_MAX));
        ScreenPictureShow(hStaticBitmap2, &hBitMapSmall, 0, SHEET_STRIP_WIDTH, SHEET_STRIP_HEIGHT);
        // The combo has just been set to entry 0, so the big picture starts where the trackbar
        // does.
        ScreenPictureShow(hStaticBitmap1, &hBitMapBig, (int)SendMessageA(hComboBox, CB_GETCURSEL, 0, 0),
                          SHEET_PICTURE_SIDE, SHEET_PICTURE_SIDE);
        return TRUE;

    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_SET_ADVANCED: ScreenPageBox(hDlg, "Кнопка которая ничего нового в работу не приносит"); break;
        case IDC_SET_COLORS:
            if (HIWORD(wParam) == CBN_SELCHANGE)
                ScreenPictureShow(hStaticBitmap2, &hBitMapSmall, (int)SendMessageA(hComboBox, CB_GETCURSEL, 0, 0),
                                  SHEET_STRIP_WIDTH, SHEET_STRIP_HEIGHT);
            break;
        }
        return TRUE;

    case WM_HSCROLL:
        if ((HWND)lParam != hTrackBar || !ScreenTrackFollows(wParam))
            return FALSE;
        q = (int)SendMessageA(hTrackBar, TBM_GETPOS, 0, 0);
        ScreenPictureShow(hStaticBitmap1, &hBitMapBig, q, SHEET_PICTURE_SIDE, SHEET_PICTURE_SIDE);
        // Positions count from 0 and labels from 1: position 7 gives "8x8".
        sprintf(cItem, "%dx%d", q + 1, q + 1);
        SendMessageA(hStaticText, WM_SETTEXT, 0, (LPARAM)cItem);
        return TRUE;

    case WM_NOTIFY:
        pnmhdr = (LPNMHDR)lParam;
        // Finish is answered here because ScreenPageNotify handles just activation and Cancel.
        if (pnmhdr->code == (UINT)PSN_WIZFINISH)
            ScreenPageBox(hDlg, "Изменения вступят в силу после рестарта мозгов");
        else
            ScreenPageNotify(hDlg, pnmhdr, PSWIZB_BACK | PSWIZB_FINISH);
        return TRUE;

    case WM_CLOSE:
    case WM_DESTROY: return ScreenPageEnd(hDlg, Message, &hBitMapSmall, &hBitMapBig);
    }
    return FALSE;
}
