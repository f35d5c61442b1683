#ifndef DISPLAY_SHEET_H
#define DISPLAY_SHEET_H
#include "Vantorel.h"

/* Creation step: the page records and the sheet header, filled once */
void ScreenSheetCreate(HWND hWnd);
/* Command 301: the modal wizard; returns when it has closed */
void ScreenSheetOpen(HWND hWnd);

INT_PTR CALLBACK ScreenDlg1(HWND hDlg, UINT Message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ScreenDlg2(HWND hDlg, UINT Message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ScreenDlg3(HWND hDlg, UINT Message, WPARAM wParam, LPARAM lParam);

#endif
