// The floor of start-up: the main window's own windows and nothing else. The same class
// (fields, menu, background), the common controls, the same window, then the steps of its
// creation that make windows, from the program's own code, in the order of its creation: the
// parameter rows, the tooltip window, the image list, the animation control. It paints the
// icons as the program does, so its first frame is the program's. What makes no window (the
// tooltip's tools, the menu state, the sheet's records, the semaphore, the accelerators) it
// leaves out.
#include "shell/shell.h"
#include "workbench/workbench.h"

// The program's globals live beside its window procedure, which would bring all of it in.
HINSTANCE hGlobalInstance;
MSG Msg;
int nXBorder, nYBorder, nYCaption, nYMenu;

static LRESULT CALLBACK ReplicaProc(HWND hWnd, UINT Message, WPARAM wParam, LPARAM lParam)
{
    switch (Message) {
    case WM_CREATE:
        ParamRowsCreate(hWnd);
        ToolTipCreate(hWnd);
        IconListCreate(hWnd);
        AnimateCreate(hWnd);
        return 0;
    case WM_PAINT: return IconStripPaint(hWnd, Message, wParam, lParam);
    case WM_DESTROY:
        IconListDestroy();
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hWnd, Message, wParam, lParam);
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int nCmdShow)
{
    WNDCLASSA WndClass = {};
    hGlobalInstance = hInstance;
    WndClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    WndClass.lpfnWndProc = ReplicaProc;
    WndClass.hInstance = hInstance;
    WndClass.hIcon = LoadIconA(NULL, (LPCSTR)IDI_HAND);
    WndClass.hCursor = LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
    WndClass.hbrBackground = CreateSolidBrush(GENERAL_WINDOW_BACKGROUND);
    WndClass.lpszMenuName = MAKEINTRESOURCEA(IDR_MAINMENU);
    WndClass.lpszClassName = GENERAL_WINDOW_CLASS;
    if (!RegisterClassA(&WndClass))
        return 1;
    InitCommonControls();
    HWND hWnd = CreateWindowExA(0, GENERAL_WINDOW_CLASS, GENERAL_WINDOW_TITLE, GENERAL_WINDOW_STYLE, 0, 0,
                                GENERAL_WINDOW_SIZE, GENERAL_WINDOW_SIZE, NULL, NULL, hInstance, NULL);
    if (!hWnd)
        return 2;
    ShowWindow(hWnd, nCmdShow);
    UpdateWindow(hWnd);
    while (GetMessageA(&Msg, NULL, 0, 0)) {
        TranslateMessage(&Msg);
        DispatchMessageA(&Msg);
    }
    return 0;
}
