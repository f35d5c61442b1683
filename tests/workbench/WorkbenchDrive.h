// Finding the workbench's controls on a main window and driving them with real messages.
#ifndef WORKBENCH_DRIVE_H
#define WORKBENCH_DRIVE_H

#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "TestSupport.h"
#include "clip_marks.h"
#include "workbench/IconStrip.h"
#include "workbench/AnimatePanel.h"

// lParam of a mouse message: two signed 16-bit values, so negative positions survive.
inline LPARAM MousePos(int x, int y)
{
    return MAKELPARAM((WORD)(short)x, (WORD)(short)y);
}

inline void Press(HWND hWnd, int x, int y)
{
    SendMessageA(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MousePos(x, y));
}
inline void Move(HWND hWnd, int x, int y)
{
    SendMessageA(hWnd, WM_MOUSEMOVE, MK_LBUTTON, MousePos(x, y));
}
inline void Release(HWND hWnd, int x, int y)
{
    SendMessageA(hWnd, WM_LBUTTONUP, 0, MousePos(x, y));
}

inline void Click(HWND hWnd, int x, int y)
{
    Press(hWnd, x, y);
    Release(hWnd, x, y);
}

// What a double-click delivers: press, release, double-click, release.
inline void DoubleClick(HWND hWnd, int x, int y)
{
    Press(hWnd, x, y);
    Release(hWnd, x, y);
    SendMessageA(hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MousePos(x, y));
    Release(hWnd, x, y);
}

// Press, a few moves on the way, release: a drag as the mouse makes it.
inline void Drag(HWND hWnd, int x1, int y1, int x2, int y2)
{
    Press(hWnd, x1, y1);
    for (int n = 1; n <= 4; n++)
        Move(hWnd, x1 + (x2 - x1) * n / 4, y1 + (y2 - y1) * n / 4);
    Release(hWnd, x2, y2);
}

inline RECT IconStartRect(int k)
{
    RECT r = {ICON_COLUMN_X, ICON_PITCH * k, ICON_COLUMN_X + ICON_SIZE, ICON_PITCH * k + ICON_SIZE};
    return r;
}

inline HWND SpinOf(HWND hWnd, int q)
{
    return GetDlgItem(hWnd, IDC_PARAM_SPIN0 + q);
}
inline HWND EditOf(HWND hWnd, int q)
{
    return (HWND)SendMessageA(SpinOf(hWnd, q), UDM_GETBUDDY, 0, 0);
}
inline int RowPos(HWND hWnd, int q)
{
    return LOWORD(SendMessageA(SpinOf(hWnd, q), UDM_GETPOS, 0, 0));
}

inline void RowsSet(HWND hWnd, int n0, int n1, int n2, int n3)
{
    int n[PARAM_ROW_COUNT] = {n0, n1, n2, n3};
    for (int q = 0; q < PARAM_ROW_COUNT; q++)
        SendMessageA(SpinOf(hWnd, q), UDM_SETPOS, 0, MAKELPARAM(n[q], 0));
}

inline HWND ChildOfClass(HWND hWnd, const char *cClass)
{
    for (HWND h : ChildWindows(hWnd))
        if (!_stricmp(ClassOf(h).c_str(), cClass))
            return h;
    return NULL;
}

inline HWND AnimateOf(HWND hWnd)
{
    return ChildOfClass(hWnd, "SysAnimate32");
}

// The tooltip window the main window owns (a top-level window of this thread).
inline HWND ToolTipOf(HWND hWnd)
{
    for (HWND h : ThreadWindows(GetCurrentThreadId()))
        if (ClassOf(h) == "tooltips_class32" && GetWindow(h, GW_OWNER) == hWnd)
            return h;
    return NULL;
}

struct ToolSeen {
    bool bFound = false;
    UINT uFlags = 0;
    RECT rect = {};
    std::string cText;
};

// Tool k as the tooltip gives it back, asked with a record of the first layout (40 bytes).
inline ToolSeen ToolOf(HWND hWnd, int k)
{
    ToolSeen seen;
    char cText[256] = "";
    TOOLINFOA ti = {};
    ti.cbSize = TTTOOLINFOA_V1_SIZE;
    ti.hwnd = hWnd;
    ti.uId = k;
    ti.lpszText = cText;
    seen.bFound = SendMessageA(ToolTipOf(hWnd), TTM_GETTOOLINFOA, 0, (LPARAM)&ti) != 0;
    seen.uFlags = ti.uFlags;
    seen.rect = ti.rect;
    seen.cText = cText;
    return seen;
}

inline bool RectIs(const RECT &r, int left, int top)
{
    return r.left == left && r.top == top && r.right == left + ICON_SIZE && r.bottom == top + ICON_SIZE;
}

inline std::string RectText(const RECT &r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// The real mouse (for tests that hold the screen): the cursor to a client point of hWnd, and clicks.
inline void MouseTo(HWND hWnd, int x, int y)
{
    POINT p = {x, y};
    ClientToScreen(hWnd, &p);
    SetCursorPos(p.x, p.y);
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = MOUSEEVENTF_MOVE;
    SendInput(1, &in, sizeof in);
}

inline void MouseButton(DWORD dwFlags)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = dwFlags;
    SendInput(1, &in, sizeof in);
}

inline void MouseClick(HWND hWnd, int x, int y)
{
    MouseTo(hWnd, x, y);
    PumpFor(20);
    // both in the queue before the press is handled: input comes before timer messages, so an
    // up-down's auto-repeat cannot fire between them however late this thread runs
    MouseButton(MOUSEEVENTF_LEFTDOWN);
    MouseButton(MOUSEEVENTF_LEFTUP);
    // An up-down holds the capture from the press to the release; under load a next click
    // sent before the release was handled goes to it (or its auto-repeat fires).
    PumpUntil([] { return GetCapture() == NULL && !(GetAsyncKeyState(VK_LBUTTON) & 0x8000); }, 3000);
    PumpFor(20);
}

// Out of the way of every window a test makes at the top left of the desktop.
inline void MouseAway()
{
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 5, GetSystemMetrics(SM_CYSCREEN) - 5);
    PumpFor(20);
}

// KillTimer says whether the timer existed; only for the end of a test, it stops the stepping.
inline bool AnimateTimerWasRunning(HWND hWnd)
{
    return KillTimer(hWnd, IDT_ANIMATE) != 0;
}

// The frame on show in the animation control: clip 1..6 and frame number, or clip 0.
struct FrameSeen {
    int nClip = 0;
    int nFrame = -1;
    POINT pOrigin = {};
    bool operator==(const FrameSeen &o) const { return nClip == o.nClip && nFrame == o.nFrame; }
};

// Read from a copy taken in one go: in direct mode the control draws from a thread of its own,
// and a frame drawn halfway through the reading would decode as a wrong number.
inline FrameSeen FrameShown(HWND hWnd)
{
    FrameSeen seen;
    HWND hAnimate = AnimateOf(hWnd);
    RECT rArea;
    GetClientRect(hAnimate, &rArea);
    HDC hdc = GetDC(hAnimate);
    HDC hCopy = CreateCompatibleDC(hdc);
    HBITMAP hbm = CreateCompatibleBitmap(hdc, rArea.right, rArea.bottom);
    HBITMAP hbmOld = (HBITMAP)SelectObject(hCopy, hbm);
    BitBlt(hCopy, 0, 0, rArea.right, rArea.bottom, hdc, 0, 0, SRCCOPY);
    ReleaseDC(hAnimate, hdc);
    if (FindClipFrame(hCopy, rArea, &seen.pOrigin)) {
        seen.nClip = DecodeClipNumber(hCopy, seen.pOrigin.x, seen.pOrigin.y);
        seen.nFrame = DecodeClipFrame(hCopy, seen.pOrigin.x, seen.pOrigin.y);
    }
    SelectObject(hCopy, hbmOld);
    DeleteObject(hbm);
    DeleteDC(hCopy);
    return seen;
}

#endif
