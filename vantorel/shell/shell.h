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

/* The code page every text of the program is written in */
#define VANTOREL_CODE_PAGE 1251
/* What a system of another code page shows at start. English in ASCII, which every code page
   shows as it is. */
#define CODE_PAGE_CAPTION  "Vantorel"
#define CODE_PAGE_TEXT                                                                            \
    "This program speaks Russian, and Windows runs it with a code page other than Windows-1251: " \
    "its titles, labels, lists and messages will show as wrong letters.\n\n"                      \
    "To read them, set the language for non-Unicode programs to Russian (Control Panel, Region, " \
    "Administrative, Change system locale) and restart Windows. Under Wine, start it with "       \
    "LANG=ru_RU.UTF-8.\n\nThe program starts now all the same."

/* Start-up: where the process's code page is not the texts', the box above, once */
void CodePageCheck(void);
BOOL GeneralWindowRegister(HINSTANCE hInstance, const char *szClassName);
HWND GeneralWindowCreate(HINSTANCE hInstance, const char *szClassName, const char *szProgramName);
WPARAM GeneralWindowLoop(HWND hWnd, HACCEL hAccel);

/* Creation step of the main window: the four metrics of Vantorel.h */
void SystemMetricsRead(void);

LRESULT CALLBACK InWork(HWND hWnd, UINT Message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AboutDialog(HWND hDlg, UINT Message, WPARAM wParam, LPARAM lParam);

#endif
