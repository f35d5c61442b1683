/*
 * Runs one page of the property sheet: set-up fills the list and the combo and shows picture 0,
 * and a new list selection shows the picture at that index. The placement combo and the two
 * buttons only bring up a message. The handles are static so that they last between messages,
 * which makes two copies of the page share them.
 */
#include "display_sheet/ScreenPages.h"

#define BG_PLACEMENT_STRETCH 2 /* "растянуть", the third entry */

/* The background page: eight pictures to choose from, a placement combo and two buttons */
INT_PTR CALLBACK ScreenDlg1(HWND hDlg, UINT Message, WPARAM wParam, LPARAM lParam)
{
    static HWND hListBox, hComboBox, hStaticBitmap;
    static HBITMAP hBitMap;
    LPNMHDR pnmhdr;

    switch (Message) {
    case WM_INITDIALOG:
        hListBox = GetDlgItem(hDlg, IDC_BG_LIST);
        hComboBox = GetDlgItem(hDlg, IDC_BG_PLACEMENT);
        hStaticBitmap = GetDlgItem(hDlg, IDC_SHEET_PICTURE);
        ScreenListFill(hListBox, LB_ADDSTRING, "Картинка №%d");
        SendMessageA(hComboBox, CB_ADDSTRING, 0, (LPARAM) "замостить");
        SendMessageA(hComboBox, CB_ADDSTRING, 0, (LPARAM) "по центру");
        SendMessageA(hComboBox, CB_ADDSTRING, 0, (LPARAM) "растянуть");
        // The index counts from 0 in the order added, and setting it sends no CBN_SELCHANGE, so no
        // message box appears during set-up.
        SendMessageA(hComboBox, CB_SETCURSEL, BG_PLACEMENT_STRETCH, 0);
        SendMessageA(hListBox, LB_SETCURSEL, 0, 0);
        // LB_SETCURSEL sends no LBN_SELCHANGE either, so the first picture has to be shown here.
        ScreenPictureShow(hStaticBitmap, &hBitMap, 0, SHEET_PICTURE_SIDE, SHEET_PICTURE_SIDE);
        return TRUE;

    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_BG_LIST:
            if (HIWORD(wParam) == LBN_SELCHANGE)
                ScreenPictureShow(hStaticBitmap, &hBitMap, (int)SendMessageA(hListBox, LB_GETCURSEL, 0, 0),
                                  SHEET_PICTURE_SIDE, SHEET_PICTURE_SIDE);
            break;
        case IDC_BG_BROWSE: ScreenPageBox(hDlg, "Кнопка для выбора других не красивых картинок"); break;
        case IDC_BG_PLACEMENT:
            // Opening or focusing the combo also sends WM_COMMAND, which must not raise the box.
            if (HIWORD(wParam) == CBN_SELCHANGE)
                ScreenPageBox(hDlg, "Список дополнительных опций");
            break;
        case IDC_BG_PATTERN: ScreenPageBox(hDlg, "Кнопка для выбора узора?"); break;
        }
        return TRUE;

    case WM_NOTIFY:
        pnmhdr = (LPNMHDR)lParam;
        ScreenPageNotify(hDlg, pnmhdr, PSWIZB_NEXT);
        return TRUE;

    case WM_CLOSE:
    case WM_DESTROY: return ScreenPageEnd(hDlg, Message, &hBitMap, NULL);
    }
    return FALSE;
}
