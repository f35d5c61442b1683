#include "shell/shell.h"
#include "textfit/TextFit.h"

/* The course's line takes two in the dialog's font at 120 DPI under Wine */
static void AboutTextsFit(HWND hDlg)
{
    char cClass[16];
    HWND hChild;
    for (hChild = GetWindow(hDlg, GW_CHILD); hChild; hChild = GetWindow(hChild, GW_HWNDNEXT)) {
        GetClassNameA(hChild, cClass, sizeof cClass);
        if (!lstrcmpiA(cClass, "static"))
            TextFit(hChild, NULL);
    }
}

INT_PTR CALLBACK AboutDialog(HWND hDlg, UINT Message, WPARAM wParam, LPARAM)
{
    switch (Message) {
    /* FALSE all the same: the dialog manager sets no focus, Tab reaches the button */
    case WM_INITDIALOG: AboutTextsFit(hDlg); return FALSE;
    case WM_CLOSE: EndDialog(hDlg, 0); return TRUE;
    case WM_COMMAND:
        /* Esc arrives as IDCANCEL and is swallowed here like every other command */
        if (LOWORD(wParam) == IDC_ABOUT_LUCK)
            EndDialog(hDlg, 0);
        return TRUE;
    }
    return FALSE;
}
