#include "drawing/drawing.h"

INT_PTR CALLBACK lab4(HWND hDlg, UINT Message, WPARAM, LPARAM)
{
    if (Message == WM_CLOSE) {
        EndDialog(hDlg, 0);
        return TRUE;
    }
    return FALSE;
}
