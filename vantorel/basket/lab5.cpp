#include "basket/basket.h"

INT_PTR CALLBACK lab5(HWND hDlg, UINT Message, WPARAM, LPARAM)
{
    if (Message == WM_CLOSE) {
        EndDialog(hDlg, 0);
        return TRUE;
    }
    return FALSE;
}
