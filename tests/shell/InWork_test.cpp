/*
 * Holds the main window to fixed expectations: title bytes, class and frame, menus, accelerators,
 * ways of closing and the named semaphore. The window tests take hWnd from their fixture and act
 * on it with messages rather than real input. A sent message has been handled when the call
 * returns, so its direct effects are checked at once; posted requests and slower changes are
 * waited for with PumpUntil. Tests that close the window do so as their subject, so nothing may
 * use hWnd after that point.
 */
#include <gtest/gtest.h>
#include "TestSupport.h"
#include "shell/shell.h"
#include "basket/BasketThreads.h"

namespace {

using MainWindow = MainWindowTest;

TEST_F(MainWindow, TitleIsTheExactWindows1251Bytes)
{
    // "Лабораторные работы 2005 - ПО" spelled out in Windows-1251, independent of the compiler's charset
    const unsigned char cExpected[] = {0xCB, 0xE0, 0xE1, 0xEE, 0xF0, 0xE0, 0xF2, 0xEE, 0xF0, 0xED,
                                       0xFB, 0xE5, 0x20, 0xF0, 0xE0, 0xE1, 0xEE, 0xF2, 0xFB, 0x20,
                                       0x32, 0x30, 0x30, 0x35, 0x20, 0x2D, 0x20, 0xCF, 0xCE};
    std::string cTitle = WindowText(hWnd);
    // The size must be asserted first, since memcmp below reads 29 bytes whatever the title's
    // length.
    ASSERT_EQ(cTitle.size(), sizeof cExpected);
    EXPECT_EQ(0, memcmp(cTitle.data(), cExpected, sizeof cExpected));
    // Ties the constant to the same bytes: a source compiled into another charset would change the
    // constant and the window alike, and only the byte table would show it.
    EXPECT_EQ(cTitle, GENERAL_WINDOW_TITLE);
}

TEST_F(MainWindow, ClassAndFrameAsRegistered)
{
    EXPECT_EQ(ClassOf(hWnd), "GeneralWindow");
    // 0x000B is CS_VREDRAW (1) + CS_HREDRAW (2) + CS_DBLCLKS (8).
    EXPECT_EQ(GetClassLongA(hWnd, GCL_STYLE), 0x000Bu);
    // System icons are shared, so loading the same one again gives a handle that can be compared
    // directly.
    EXPECT_EQ((HICON)GetClassLongPtrA(hWnd, GCLP_HICON), LoadIconA(NULL, (LPCSTR)IDI_HAND));
    LOGBRUSH lb;
    ASSERT_TRUE(GetObjectA((HBRUSH)GetClassLongPtrA(hWnd, GCLP_HBRBACKGROUND), sizeof lb, &lb));
    EXPECT_EQ(lb.lbStyle, (UINT)BS_SOLID);
    EXPECT_EQ(lb.lbColor, RGB(160, 160, 255));

    RECT r;
    GetWindowRect(hWnd, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right - r.left, 400);
    EXPECT_EQ(r.bottom - r.top, 400);
    LONG lStyle = GetWindowLongA(hWnd, GWL_STYLE);
    // 0x90CA0000 is WS_POPUP, WS_VISIBLE, WS_CAPTION, WS_SYSMENU and WS_MINIMIZEBOX together. The
    // two masked bits depend on the system and the window's state, not on the style being tested.
    EXPECT_EQ(lStyle & ~(WS_CLIPSIBLINGS | WS_MINIMIZE), (LONG)0x90CA0000);
    EXPECT_FALSE(lStyle & WS_THICKFRAME);
    EXPECT_FALSE(lStyle & WS_MAXIMIZEBOX);
    EXPECT_TRUE(lStyle & WS_MINIMIZEBOX);
}

TEST_F(MainWindow, CannotBeResizedOrMaximisedCanBeMinimised)
{
    RECT r;
    GetWindowRect(hWnd, &r);
    // the frame is no sizing border, and a double-click on the caption does not maximise
    LRESULT lrHit = SendMessageA(hWnd, WM_NCHITTEST, 0, MAKELPARAM(r.right - 1, (r.top + r.bottom) / 2));
    // The point is the last pixel column at half height, 399,200 for the expected frame; a sizing
    // border would answer HTRIGHT there.
    EXPECT_NE(lrHit, HTRIGHT);
    EXPECT_NE(lrHit, HTBOTTOMRIGHT);
    SendMessageA(hWnd, WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(r.left + 50, r.top + 5));
    PumpFor(50);
    EXPECT_FALSE(IsZoomed(hWnd));
    GetWindowRect(hWnd, &r);
    EXPECT_EQ(r.right - r.left, 400);
    EXPECT_EQ(r.bottom - r.top, 400);

    SendMessageA(hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(PumpUntil([&] { return IsIconic(hWnd) != 0; }));
    SendMessageA(hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsIconic(hWnd); }));
}

TEST_F(MainWindow, MenuBarAndItsCommands)
{
    HMENU hBar = GetMenu(hWnd);
    ASSERT_TRUE(hBar);
    EXPECT_EQ(MenuTexts(hBar), (std::vector<std::string>{"Файл", "Лаба 3", "Работы", "О... ALT+H"}));
    // GetMenuItemID gives -1 for an item that opens a popup, so this also shows that the fourth
    // entry is a command of its own.
    EXPECT_EQ(GetMenuItemID(hBar, 3), (UINT)CM_ABOUT);
    EXPECT_EQ(MenuTexts(GetSubMenu(hBar, 0)), (std::vector<std::string>{"Выход ALT+X"}));
    EXPECT_EQ(GetMenuItemID(GetSubMenu(hBar, 0), 0), (UINT)CM_EXIT);
    EXPECT_EQ(MenuTexts(GetSubMenu(hBar, 2)), (std::vector<std::string>{"Лаба 4", "Лаба 5"}));
    EXPECT_EQ(GetMenuItemID(GetSubMenu(hBar, 2), 0), (UINT)CM_LAB4);
    EXPECT_EQ(GetMenuItemID(GetSubMenu(hBar, 2), 1), (UINT)CM_LAB5);

    HMENU hLab3 = GetSubMenu(hBar, 1);
    EXPECT_EQ(MenuTexts(GetSubMenu(hLab3, 0)),
              (std::vector<std::string>{"Запрещаемый", "Отмечаемый", "Выключаемый", "По умолчанию"}));
    EXPECT_EQ(MenuTexts(GetSubMenu(hLab3, 1)),
              (std::vector<std::string>{"Запретить", "Отметить", "Выключить", "", "Сбросить умалчиваемый",
                                        "Установить по умолчанию"}));
    // Separators count as positions: the empty text stands at 3, which puts the last item at 5.
    EXPECT_EQ(GetMenuItemID(GetSubMenu(hLab3, 1), 5), (UINT)CM_MASTER_DEFAULT);
    EXPECT_EQ(GetMenuItemID(GetSubMenu(hLab3, 2), 0), (UINT)CM_ADDED_REMOVE);
    EXPECT_EQ(GetMenuItemID(GetSubMenu(hLab3, 2), 1), (UINT)CM_ADDED_ADD);
}

TEST(Accelerators, AltXExitsAndAltHAbouts)
{
    HACCEL hAccel = LoadAcceleratorsA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDR_ACCEL));
    ASSERT_TRUE(hAccel);
    // Room for more than the two expected entries, so that a third would raise the count and fail
    // the assertion.
    ACCEL a[4];
    ASSERT_EQ(CopyAcceleratorTableA(hAccel, a, 4), 2);
    // Only the first two entries were filled in; the loop must stop before the uninitialised rest.
    for (const ACCEL &e : a) {
        if (&e - a >= 2)
            break;
        // Bit 0x80 marks the last entry of an accelerator resource and is no modifier, so it is
        // masked out.
        EXPECT_EQ(e.fVirt & ~0x80, FVIRTKEY | FALT) << "no FNOINVERT, no Shift or Ctrl";
    }
    EXPECT_EQ(a[0].key, 'X');
    EXPECT_EQ(a[0].cmd, CM_EXIT);
    EXPECT_EQ(a[1].key, 'H');
    EXPECT_EQ(a[1].cmd, CM_ABOUT);
    DestroyAcceleratorTable(hAccel);
}

TEST_F(MainWindow, UnknownCommandReturnsZeroAndChangesNothing)
{
    // Every id fits in the low word, so the high word, the notification code, stays 0.
    for (WPARAM id : {0, 7, 102, 199, 300, 400, 403, 999, 60000}) {
        EXPECT_EQ(SendMessageA(hWnd, WM_COMMAND, id, 0), 0) << id;
        EXPECT_TRUE(IsWindow(hWnd)) << id;
        EXPECT_TRUE(ThreadDialogs(GetCurrentThreadId()).empty()) << id;
    }
}

// InWork takes the low word of WM_COMMAND as a command, whoever sends it: a child whose id is a
// command's would run it with each of its notifications.
TEST_F(MainWindow, NoChildControlHasTheIdOfACommand)
{
    const int nCommands[] = {CM_SHORTMENU,      CM_EXIT,         CM_ABOUT,          CM_SCREENSHEET,
                             CM_SLAVE_GRAY,     CM_SLAVE_CHECK,  CM_SLAVE_DISABLE,  CM_SLAVE_DEFAULT,
                             CM_MASTER_GRAY,    CM_MASTER_CHECK, CM_MASTER_DISABLE, CM_MASTER_NODEFAULT,
                             CM_MASTER_DEFAULT, CM_ADDED_REMOVE, CM_ADDED_ADD,      CM_ADDED_ITEM,
                             CM_SYSMENU_ADDED,  CM_LAB4,         CM_LAB5,           CM_SYSMENU_SEPARATOR};
    std::vector<HWND> hChildren = ChildWindows(hWnd);
    // Without children the loops below would pass having compared nothing.
    ASSERT_FALSE(hChildren.empty());
    for (HWND h : hChildren)
        for (int nCommand : nCommands)
            EXPECT_NE(GetDlgCtrlID(h), nCommand) << ClassOf(h) << " \"" << WindowText(h) << "\"";
}

TEST_F(MainWindow, SystemCommandsGoToDefaultHandling)
{
    // SC_CLOSE through default handling closes the window, as the system menu's close item does
    SendMessageA(hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(hWnd); }));
}

TEST_F(MainWindow, ExitCommandDestroysAndPostsQuitZero)
{
    SendMessageA(hWnd, WM_COMMAND, CM_EXIT, 0);
    // No pumping is needed: the window must be gone by the time the sent command returns.
    EXPECT_FALSE(IsWindow(hWnd));
    MSG m;
    bool bQuit = false;
    WaitUntil(
        [&] {
            // The queue is emptied by hand so that WM_QUIT and its exit code can be seen;
            // PM_REMOVE also keeps the message from reaching a later test.
            while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE))
                if (m.message == WM_QUIT && m.wParam == 0)
                    bQuit = true;
            return bQuit;
        },
        2000);
    EXPECT_TRUE(bQuit);
}

TEST_F(MainWindow, CloseRequestEndsWithoutQuestion)
{
    PostMessageA(hWnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(hWnd); }));
    EXPECT_TRUE(ThreadDialogs(GetCurrentThreadId()).empty());
}

TEST_F(MainWindow, SemaphoreBasketballIsBinaryAndStartsFree)
{
    ASSERT_TRUE(sBasket);
    // Takes the single count without blocking, so the next wait must time out. The name is shared
    // between processes, so another copy holding the semaphore at this moment would fail this
    // line.
    EXPECT_EQ(WaitForSingleObject(sBasket, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(sBasket, 0), (DWORD)WAIT_TIMEOUT);
    LONG nPrev = -1;
    // Gives the count back, 0 to 1, and so leaves the semaphore free; the second release would
    // make it 2 and must be refused.
    EXPECT_TRUE(ReleaseSemaphore(sBasket, 1, &nPrev));
    EXPECT_EQ(nPrev, 0);
    EXPECT_FALSE(ReleaseSemaphore(sBasket, 1, NULL)) << "maximum count 1";
    HANDLE hSame = OpenSemaphoreA(SEMAPHORE_ALL_ACCESS, FALSE, "BASKETBALL");
    EXPECT_TRUE(hSame);
    CloseHandle(hSame);
}

} // namespace
