// The yardstick for start-up: registers a class and shows one window, nothing else.
#include <windows.h>

// DefWindowProcA turns WM_CLOSE into WM_DESTROY, and the quit message posted there ends WinMain's
// loop and so the process.
static LRESULT CALLBACK BareProc(HWND hWnd, UINT Message, WPARAM wParam, LPARAM lParam)
{
    if (Message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hWnd, Message, wParam, lParam);
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int nCmdShow)
{
    WNDCLASSA WndClass = {};
    WndClass.lpfnWndProc = BareProc;
    WndClass.hInstance = hInstance;
    WndClass.hCursor = LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
    // The start-up bench waits for exactly this colour at client point (360, 300), so it must
    // equal crBackground there.
    WndClass.hbrBackground = CreateSolidBrush(RGB(160, 160, 255));
    WndClass.lpszClassName = "BareWindow";
    RegisterClassA(&WndClass);
    HWND hWnd = CreateWindowExA(0, "BareWindow", "Bare", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 400, NULL, NULL,
                                hInstance, NULL);
    ShowWindow(hWnd, nCmdShow);
    // Paints before the loop starts, so a message sent from another process is answered only after
    // the first frame.
    UpdateWindow(hWnd);
    MSG m;
    while (GetMessageA(&m, NULL, 0, 0)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    return 0;
}
