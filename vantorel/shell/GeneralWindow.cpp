#include "shell/shell.h"

HINSTANCE hGlobalInstance;
MSG Msg;
int nXBorder, nYBorder, nYCaption, nYMenu;

void SystemMetricsRead(void)
{
    nXBorder = GetSystemMetrics(SM_CXBORDER);
    nYBorder = GetSystemMetrics(SM_CYBORDER);
    nYCaption = GetSystemMetrics(SM_CYCAPTION);
    nYMenu = GetSystemMetrics(SM_CYMENU);
}

void CodePageCheck(void)
{
    /* the manifest asks for 1251; a Windows before build 20348 takes no locale name there */
    if (GetACP() != VANTOREL_CODE_PAGE)
        MessageBoxA(NULL, CODE_PAGE_TEXT, CODE_PAGE_CAPTION, MB_OK | MB_ICONWARNING);
}

BOOL GeneralWindowRegister(HINSTANCE hInstance, const char *szClassName)
{
    WNDCLASSA WndClass;

    WndClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    WndClass.lpfnWndProc = InWork;
    WndClass.cbClsExtra = 0;
    WndClass.cbWndExtra = 0;
    WndClass.hInstance = hInstance;
    WndClass.hIcon = LoadIconA(NULL, (LPCSTR)IDI_HAND);
    WndClass.hCursor = LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
    WndClass.hbrBackground = CreateSolidBrush(GENERAL_WINDOW_BACKGROUND);
    WndClass.lpszMenuName = MAKEINTRESOURCEA(IDR_MAINMENU);
    WndClass.lpszClassName = szClassName;
    return RegisterClassA(&WndClass) != 0;
}

HWND GeneralWindowCreate(HINSTANCE hInstance, const char *szClassName, const char *szProgramName)
{
    return CreateWindowExA(0, szClassName, szProgramName, GENERAL_WINDOW_STYLE, 0, 0, GENERAL_WINDOW_SIZE,
                           GENERAL_WINDOW_SIZE, NULL, NULL, hInstance, NULL);
}

WPARAM GeneralWindowLoop(HWND hWnd, HACCEL hAccel)
{
    while (GetMessageA(&Msg, NULL, 0, 0)) {
        if (!TranslateAcceleratorA(hWnd, hAccel, &Msg)) {
            TranslateMessage(&Msg);
            DispatchMessageA(&Msg);
        }
        /* Wine's move loop ("Переместить" of the system menu) takes the WM_QUIT of a window
           closed while it runs and does not post it again: without the window the loop ends
           all the same, with the 0 that WM_DESTROY posts */
        if (!IsWindow(hWnd))
            return 0;
    }
    return Msg.wParam;
}
