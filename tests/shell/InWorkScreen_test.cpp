// The main window at the first moment a user can reach it. The window is made by WinMain's
// calls in their order, and the real mouse or keyboard acts at once, before the loop has
// dispatched a single message: what the creation makes after the first frame (the tooltip and
// its tools, the menu state, the wizard's records, the semaphore) must be there when that
// input arrives.
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "TestSupport.h"
#include "basket/BasketThreads.h"
#include "shell/shell.h"
#include "workbench/IconStrip.h"

namespace {

void MouseAway()
{
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 5, GetSystemMetrics(SM_CYSCREEN) - 5);
}

void MouseAt(POINT pScreen, DWORD dwButtons = 0)
{
    SetCursorPos(pScreen.x, pScreen.y);
    std::vector<INPUT> in(dwButtons ? 3 : 1);
    for (INPUT &i : in)
        i.type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_MOVE;
    if (dwButtons) {
        in[1].mi.dwFlags = dwButtons;
        in[2].mi.dwFlags = dwButtons << 1; // the button's release
    }
    SendInput((UINT)in.size(), in.data(), sizeof(INPUT));
}

void ClickAt(HWND hWnd, int x, int y, DWORD dwButton = MOUSEEVENTF_LEFTDOWN)
{
    POINT p = {x, y};
    ClientToScreen(hWnd, &p);
    MouseAt(p, dwButton);
}

// Keys pressed and released one after another, Alt held over the first when bAlt.
void Keys(const std::vector<WORD> &vKeys, bool bAlt = false)
{
    std::vector<INPUT> in;
    auto key = [&](WORD vk, DWORD dwFlags) {
        INPUT i = {};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = vk;
        i.ki.dwFlags = dwFlags;
        in.push_back(i);
    };
    if (bAlt)
        key(VK_MENU, 0);
    for (size_t k = 0; k < vKeys.size(); k++) {
        key(vKeys[k], 0);
        key(vKeys[k], KEYEVENTF_KEYUP);
        if (bAlt && k == 0)
            key(VK_MENU, KEYEVENTF_KEYUP);
    }
    SendInput((UINT)in.size(), in.data(), sizeof(INPUT));
}

// Should the keys leave a menu open (as when the item they aim at is missing), it is closed
// after a while, so that the test fails instead of waiting in the menu's loop.
struct MenuDeadline {
    UINT_PTR idTimer;
    explicit MenuDeadline(DWORD dwMs) : idTimer(SetTimer(NULL, 0, dwMs, Fire)) {}
    ~MenuDeadline() { KillTimer(NULL, idTimer); }
    static void CALLBACK Fire(HWND, UINT, UINT_PTR idEvent, DWORD)
    {
        KillTimer(NULL, idEvent);
        EndMenu();
    }
};

HMENU MenuOf(HWND hMenuWnd)
{
    return (HMENU)SendMessageA(hMenuWnd, MN_GETHMENU, 0, 0);
}

HWND ToolTipOf(HWND hWnd)
{
    for (HWND h : ThreadWindows(GetCurrentThreadId()))
        if (ClassOf(h) == TOOLTIPS_CLASSA && GetWindow(h, GW_OWNER) == hWnd)
            return h;
    return NULL;
}

class FirstMoment : public testing::Test {
protected:
    HWND hWnd = NULL;
    void SetUp() override
    {
        MouseAway();
        PumpFor(50);
        // a semaphore left by an earlier window of this process would hide a missing one
        if (sBasket)
            CloseHandle(sBasket);
        sBasket = NULL;
        static bool bRegistered;
        hGlobalInstance = GetModuleHandleA(NULL);
        if (!bRegistered)
            bRegistered = GeneralWindowRegister(hGlobalInstance, GENERAL_WINDOW_CLASS);
        InitCommonControls();
        hWnd = GeneralWindowCreate(hGlobalInstance, GENERAL_WINDOW_CLASS, GENERAL_WINDOW_TITLE);
        ASSERT_TRUE(hWnd);
        ShowWindow(hWnd, SW_SHOWNORMAL);
        UpdateWindow(hWnd);
        // here WinMain enters its loop: the tests' input comes now, before any dispatch
    }
    void TearDown() override
    {
        MouseAway();
        MainWindowDestroy(hWnd);
    }
};

TEST_F(FirstMoment, AHoverShowsTheIconsTitle)
{
    // icon 3: the up-downs of the rows lie over the left of the two top ones
    POINT p = {ICON_COLUMN_X + ICON_SIZE / 2, 3 * ICON_PITCH + ICON_SIZE / 2};
    ClientToScreen(hWnd, &p);
    MouseAt(p);
    // one move over the icon and the pointer rests: the tip comes from that move's relay
    HWND hTip = NULL;
    EXPECT_TRUE(PumpUntil([&] { return (hTip = ToolTipOf(hWnd)) && IsWindowVisible(hTip); }, 5000))
        << "no tooltip for the hover";
    if (hTip && IsWindowVisible(hTip)) {
        char cText[64] = "";
        TOOLINFOA ti = {};
        ti.cbSize = TTTOOLINFOA_V1_SIZE;
        ti.lpszText = cText;
        ASSERT_TRUE(SendMessageA(hTip, TTM_GETCURRENTTOOLA, 0, (LPARAM)&ti));
        EXPECT_EQ(ti.uId, 3u);
        EXPECT_STREQ(cText, "Телефон и компьютер");
    }
}

TEST_F(FirstMoment, ARightClickOpensTheShortcutMenu)
{
    std::vector<std::string> texts;
    EXPECT_TRUE(RunMenu(
        [&] {
            ClickAt(hWnd, 360, 300, MOUSEEVENTF_RIGHTDOWN);
            PumpUntil([&] { return !texts.empty(); }, 5000);
        },
        [&](HWND hMenuWnd) {
            texts = MenuTexts(MenuOf(hMenuWnd));
            EndMenu();
        },
        5000));
    EXPECT_EQ(texts, (std::vector<std::string>{"Пунтк1", "Пунтк2", "Пункт3"}));
}

TEST_F(FirstMoment, AClickOnLab3ShowsItsPictureItem)
{
    RECT r;
    ASSERT_TRUE(GetMenuItemRect(hWnd, GetMenu(hWnd), 1, &r));
    int nItems = -1;
    MENUITEMINFOA mii = {};
    EXPECT_TRUE(RunMenu(
        [&] {
            MouseAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, MOUSEEVENTF_LEFTDOWN);
            PumpUntil([&] { return nItems >= 0; }, 5000);
        },
        [&](HWND hMenuWnd) {
            HMENU hShown = MenuOf(hMenuWnd);
            nItems = GetMenuItemCount(hShown);
            mii.cbSize = sizeof mii;
            mii.fMask = MIIM_FTYPE | MIIM_ID;
            GetMenuItemInfoA(hShown, 3, TRUE, &mii);
            EndMenu();
        },
        5000));
    EXPECT_EQ(nItems, 4) << "three sub-menus and the picture";
    EXPECT_TRUE(mii.fType & MFT_BITMAP);
    EXPECT_EQ(mii.wID, (UINT)CM_SCREENSHEET);
}

TEST_F(FirstMoment, AltSpaceShowsTheSystemMenuWithTheProgramsLine)
{
    UINT uLast = 0, uType = 0;
    EXPECT_TRUE(RunMenu(
        [&] {
            Keys({VK_SPACE}, true);
            PumpUntil([&] { return uLast != 0; }, 5000);
        },
        [&](HWND hMenuWnd) {
            HMENU hShown = MenuOf(hMenuWnd);
            int n = GetMenuItemCount(hShown);
            uLast = GetMenuItemID(hShown, n - 1);
            uType = GetMenuState(hShown, n - 1, MF_BYPOSITION);
            EndMenu();
        },
        5000));
    EXPECT_EQ(uLast, 999u);
    EXPECT_TRUE(uType & MF_SEPARATOR);
}

// F10, right to "Лаба 3", its popup, up to its last item: the picture opens the wizard.
TEST_F(FirstMoment, ThePictureItemChosenAtOnceOpensTheWizard)
{
    std::string cPage;
    std::vector<MessageBoxSeen> boxes;
    EXPECT_TRUE(RunModal(
        [&] {
            MenuDeadline deadline(3000);
            Keys({VK_F10, VK_RIGHT, VK_RETURN, VK_UP, VK_RETURN});
            PumpUntil([&] { return !cPage.empty(); }, 5000);
        },
        [&](HWND hSheet) {
            cPage = WindowText((HWND)SendMessageA(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0));
            boxes = CollectMessageBoxes([&] { SendMessageA(hSheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0); }, 150);
        },
        5000));
    EXPECT_EQ(cPage, "Фон");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Изменения не вступят в силу никогда");
}

// F10, right twice to "Работы", its popup, down to "Лаба 5": the basket dialog finds the
// semaphore that every copy of the program shares, which this process, as another copy
// would, takes by its name.
TEST_F(FirstMoment, Lab5OpenedAtOnceFindsTheSharedSemaphore)
{
    bool bSeen = false, bNamed = false;
    DWORD dwWhileTaken = WAIT_FAILED, dwWhileFree = WAIT_FAILED;
    EXPECT_TRUE(RunModal(
        [&] {
            MenuDeadline deadline(3000);
            Keys({VK_F10, VK_RIGHT, VK_RIGHT, VK_RETURN, VK_DOWN, VK_RETURN});
            PumpUntil([&] { return bSeen; }, 5000);
        },
        [&](HWND hDlg) {
            HANDLE hOther = OpenSemaphoreA(SEMAPHORE_ALL_ACCESS, FALSE, "BASKETBALL");
            bNamed = hOther != NULL;
            if (hOther && WaitForSingleObject(hOther, 1000) == WAIT_OBJECT_0) {
                dwWhileTaken = WaitForSingleObject(sBasket, 0);
                ReleaseSemaphore(hOther, 1, NULL);
                dwWhileFree = WaitForSingleObject(sBasket, 0);
                if (dwWhileFree == WAIT_OBJECT_0)
                    ReleaseSemaphore(sBasket, 1, NULL);
            }
            if (hOther)
                CloseHandle(hOther);
            bSeen = true;
            SendMessageA(hDlg, WM_CLOSE, 0, 0);
        },
        5000));
    ASSERT_TRUE(bNamed) << "no semaphore \"BASKETBALL\" while the dialog is open";
    EXPECT_EQ(dwWhileTaken, (DWORD)WAIT_TIMEOUT) << "the dialog's semaphore is not the one of that name";
    EXPECT_EQ(dwWhileFree, (DWORD)WAIT_OBJECT_0);
}

} // namespace
