/*
 * Registers, creates and shows the main window, then returns its message loop's result; exit code
 * 1 or 2 means registration or creation failed.
 */
#include "shell/shell.h"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int nCmdShow)
{
    char szProgramName[30] = GENERAL_WINDOW_TITLE;
    char szClassName[14] = GENERAL_WINDOW_CLASS;
    HACCEL hAccel;
    HWND hWnd;

    // Set before the window exists, since its handlers load menus and dialogs through it.
    hGlobalInstance = hInstance;
    CodePageCheck();
    if (!GeneralWindowRegister(hInstance, szClassName))
        return 1;
    InitCommonControls();
    hWnd = GeneralWindowCreate(hInstance, szClassName, szProgramName);
    if (!hWnd)
        return 2;
    hAccel = LoadAcceleratorsA(hInstance, MAKEINTRESOURCEA(IDR_ACCEL));
    ShowWindow(hWnd, nCmdShow);
    UpdateWindow(hWnd);
    return (int)GeneralWindowLoop(hWnd, hAccel);
}
