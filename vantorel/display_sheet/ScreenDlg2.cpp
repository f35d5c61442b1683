#include "display_sheet/ScreenPages.h"

#define SAVER_INTERVAL_MIN   0
#define SAVER_INTERVAL_MAX   9999
#define SAVER_INTERVAL_START 10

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
