#ifndef SHELL_H
#define SHELL_H
#include "Vantorel.h"

#define GENERAL_WINDOW_CLASS      "GeneralWindow"
#define GENERAL_WINDOW_TITLE      "Лабораторные работы 2005 - ПО"
/* WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX: no sizing frame, no maximise box */
#define GENERAL_WINDOW_STYLE      (WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX)
#define GENERAL_WINDOW_SIZE       400
#define GENERAL_WINDOW_BACKGROUND RGB(160, 160, 255)
/* posted by WM_CREATE to the main window: the first frame is painted, the rest of its creation follows */
#define WM_FIRSTFRAME             (WM_APP + 0)

BOOL GeneralWindowRegister(HINSTANCE hInstance, const char *szClassName);
HWND GeneralWindowCreate(HINSTANCE hInstance, const char *szClassName, const char *szProgramName);
WPARAM GeneralWindowLoop(HWND hWnd, HACCEL hAccel);

/* Creation step of the main window: the four metrics of Vantorel.h */
void SystemMetricsRead(void);

LRESULT CALLBACK InWork(HWND hWnd, UINT Message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AboutDialog(HWND hDlg, UINT Message, WPARAM wParam, LPARAM lParam);

#endif
