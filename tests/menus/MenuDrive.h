// Reading the main window's menus back and choosing their items the way the keyboard does.
#ifndef MENU_DRIVE_H
#define MENU_DRIVE_H

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "TestSupport.h"
#include "menus/menus.h"
#include "menus/MenuLab.h"
#include "menus/MenusCalc.h"

inline std::string ItemText(HMENU hMenu, UINT uItem, UINT uFlag = MF_BYPOSITION)
{
    char cText[256] = "";
    GetMenuStringA(hMenu, uItem, cText, sizeof cText, uFlag);
    return cText;
}

inline std::vector<std::string> ItemTexts(HMENU hMenu)
{
    std::vector<std::string> texts;
    for (int k = 0; k < GetMenuItemCount(hMenu); k++)
        texts.push_back(ItemText(hMenu, k));
    return texts;
}

inline MENUITEMINFOA ItemInfo(HMENU hMenu, UINT uItem, UINT fMask, BOOL bByPosition = TRUE)
{
    MENUITEMINFOA mii = {};
    mii.cbSize = sizeof mii;
    mii.fMask = fMask;
    EXPECT_TRUE(GetMenuItemInfoA(hMenu, uItem, bByPosition, &mii)) << "item " << uItem;
    return mii;
}

inline UINT ItemState(HMENU hMenu, UINT uPos)
{
    return GetMenuState(hMenu, uPos, MF_BYPOSITION);
}

inline COLORREF BitmapPixel(HBITMAP hBitmap, int x, int y)
{
    HDC hdc = CreateCompatibleDC(NULL);
    HGDIOBJ hOld = SelectObject(hdc, hBitmap);
    COLORREF c = GetPixel(hdc, x, y);
    SelectObject(hdc, hOld);
    DeleteDC(hdc);
    return c;
}

inline SIZE BitmapSize(HBITMAP hBitmap)
{
    BITMAP bm = {};
    GetObjectA(hBitmap, sizeof bm, &bm);
    return SIZE{bm.bmWidth, bm.bmHeight};
}

// How many pixels of a bitmap are not of one colour.
inline int PixelsNotOf(HBITMAP hBitmap, COLORREF c)
{
    SIZE s = BitmapSize(hBitmap);
    BITMAPINFO bi = DibInfo32(s.cx, s.cy);
    std::vector<DWORD> v(s.cx * s.cy);
    HDC hdc = CreateCompatibleDC(NULL);
    int nRows = GetDIBits(hdc, hBitmap, 0, s.cy, v.data(), &bi, DIB_RGB_COLORS);
    DeleteDC(hdc);
    int n = (s.cy - nRows) * s.cx;
    const DWORD dwWanted = GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c);
    for (DWORD p : v)
        n += (p & 0xFFFFFF) != dwWanted;
    return n;
}

// The main window with the handles of "Лаба 3" and its sub-menus read from the real menu bar.
class Lab3Window : public MainWindowTest {
protected:
    HMENU hWork = NULL, hSlave = NULL, hMaster = NULL, hAdded = NULL, hSystem = NULL;
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(hWnd);
        hWork = GetSubMenu(GetMenu(hWnd), POS_LAB3);
        hSlave = GetSubMenu(hWork, POS_SLAVE_MENU);
        hMaster = GetSubMenu(hWork, POS_MASTER_MENU);
        hAdded = GetSubMenu(hWork, POS_ADDED_MENU);
        hSystem = GetSystemMenu(hWnd, FALSE);
        ASSERT_TRUE(hWork && hSlave && hMaster && hAdded && hSystem);
    }
    void Command(int id) { SendMessageA(hWnd, WM_COMMAND, id, 0); }
};

// What choosing an item produced: the commands the menu posted and the boxes they opened.
struct Chosen {
    std::vector<WPARAM> commands; // wParam of each WM_COMMAND / WM_SYSCOMMAND posted to the window
    std::vector<MessageBoxSeen> boxes;
    HMENU hShown = NULL; // the menu the popup window showed
    RECT rShown = {};
    std::string cSeen; // what the window was told while the menu was up
};

// Notes what the owner window is told while a menu is up (the item highlighted, activation,
// cancellation, the capture), to say on a failure what the keys met.
struct MenuWatch {
    static inline HWND hWatched;
    static inline std::string *pSeen;
    static LRESULT CALLBACK Hook(int nCode, WPARAM wParam, LPARAM lParam)
    {
        const CWPSTRUCT *p = (const CWPSTRUCT *)lParam;
        if (nCode == HC_ACTION && pSeen && p->hwnd == hWatched) {
            char c[96] = "";
            switch (p->message) {
            case WM_MENUSELECT: sprintf(c, " select(%u,%#x)", LOWORD(p->wParam), HIWORD(p->wParam)); break;
            case WM_ACTIVATE: sprintf(c, " activate(%u)", LOWORD(p->wParam)); break;
            case WM_NCACTIVATE: sprintf(c, " ncactivate(%u)", (UINT)p->wParam); break;
            case WM_CANCELMODE: strcpy(c, " cancelmode"); break;
            case WM_CAPTURECHANGED: sprintf(c, " capture->%p", (void *)p->lParam); break;
            case WM_KILLFOCUS: sprintf(c, " killfocus->%p", (void *)p->wParam); break;
            case WM_EXITMENULOOP: strcpy(c, " exitmenuloop"); break;
            }
            *pSeen += c;
        }
        return CallNextHookEx(NULL, nCode, wParam, lParam);
    }
};

inline void PostKey(HWND hMenuWnd, UINT vk)
{
    PostMessageA(hMenuWnd, WM_KEYDOWN, vk, 1);
    PostMessageA(hMenuWnd, WM_KEYUP, vk, 0xC0000001);
}

// Key presses that take a fresh popup's highlight to position uPos: arrows skip separators only.
inline int DownsTo(HMENU hMenu, UINT uPos)
{
    int n = 0;
    for (UINT k = 0; k <= uPos; k++)
        if (!(ItemInfo(hMenu, k, MIIM_FTYPE).fType & MFT_SEPARATOR))
            n++;
    return n;
}

// Enter as the menu sees it: the menu acts on the WM_CHAR that translating the key gives, which
// would land behind any key posted after it, so the character is posted right away.
inline void PostEnter(HWND hMenuWnd)
{
    PostMessageA(hMenuWnd, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageA(hMenuWnd, WM_CHAR, '\r', 1);
    PostMessageA(hMenuWnd, WM_KEYUP, VK_RETURN, 0xC0000001);
}

// Runs open() (which shows a popup menu of this thread), presses the arrow key nKeys times,
// then Enter, then Escape: if Enter chose nothing, Escape closes the menu.
inline Chosen ChooseWithKeys(HWND hWnd, const std::function<void()> &open, UINT vkArrow, int nKeys,
                             UINT msgCommand = WM_COMMAND)
{
    Chosen c;
    MenuWatch::hWatched = hWnd;
    MenuWatch::pSeen = &c.cSeen;
    HHOOK hHook = SetWindowsHookExA(WH_CALLWNDPROC, MenuWatch::Hook, NULL, GetCurrentThreadId());
    c.boxes = CollectMessageBoxes([&] {
        RunMenu(
            open,
            [&](HWND hMenuWnd) {
                c.hShown = (HMENU)SendMessageA(hMenuWnd, MN_GETHMENU, 0, 0);
                POINT p;
                GetCursorPos(&p);
                c.cSeen += " opened, the pointer at " + std::to_string(p.x) + "," + std::to_string(p.y) + ";";
                GetWindowRect(hMenuWnd, &c.rShown);
                for (int k = 0; k < nKeys; k++)
                    PostKey(hMenuWnd, vkArrow);
                PostEnter(hMenuWnd);
                PostKey(hMenuWnd, VK_ESCAPE);
            },
            3000);
        MSG m;
        while (PeekMessageA(&m, hWnd, msgCommand, msgCommand, PM_REMOVE)) {
            c.commands.push_back(m.wParam);
            DispatchMessageA(&m);
        }
    });
    UnhookWindowsHookEx(hHook);
    MenuWatch::pSeen = nullptr;
    return c;
}

// A place for a popup that the mouse pointer is not over, so that no mouse move picks an item.
inline POINT PopupPointAwayFromCursor()
{
    POINT pCursor;
    GetCursorPos(&pCursor);
    POINT p = {40, 80};
    if (pCursor.x >= p.x - 10 && pCursor.x < p.x + 400 && pCursor.y >= p.y - 10 && pCursor.y < p.y + 400)
        p.x = pCursor.x + 20;
    return p;
}

// Chooses position uPos of hMenu shown as a popup of the main window.
inline Chosen ChooseFromPopup(HWND hWnd, HMENU hMenu, UINT uPos)
{
    POINT p = PopupPointAwayFromCursor();
    return ChooseWithKeys(
        hWnd, [&] { TrackPopupMenu(hMenu, 0, p.x, p.y, 0, hWnd, NULL); }, VK_DOWN, DownsTo(hMenu, uPos));
}

inline void ExpectLabBox(const MessageBoxSeen &box, HWND hOwner, const std::string &cText)
{
    EXPECT_EQ(box.text, cText);
    EXPECT_EQ(box.caption, "Лабораторная №3");
    EXPECT_EQ(box.hOwner, hOwner);
    EXPECT_EQ(box.hIcon, SystemIcon(IDI_INFORMATION));
    EXPECT_EQ(box.buttons.size(), 1u);
}

#endif
