#include "shell/shell.h"

INT_PTR CALLBACK AboutDialog(HWND hDlg, UINT Message, WPARAM wParam, LPARAM)
{
    switch (Message) {
    case WM_CLOSE: EndDialog(hDlg, 0); return TRUE;
    case WM_COMMAND:
        /* Esc arrives as IDCANCEL and is swallowed here like every other command */
        if (LOWORD(wParam) == IDC_ABOUT_LUCK)
            EndDialog(hDlg, 0);
        return TRUE;
    }
    return FALSE;
}
