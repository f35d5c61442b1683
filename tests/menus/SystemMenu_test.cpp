#include "MenuDrive.h"

namespace {

TEST_F(Lab3Window, SystemMenuSeparatorIsAnItem999)
{
    int nCount = GetMenuItemCount(hSystem);
    ASSERT_GT(nCount, 1);
    MENUITEMINFOA mii = ItemInfo(hSystem, nCount - 1, MIIM_FTYPE | MIIM_ID);
    EXPECT_TRUE(mii.fType & MFT_SEPARATOR);
    EXPECT_EQ(mii.wID, (UINT)CM_SYSMENU_SEPARATOR);
    // by its identifier too; Wine keeps the text "-" on the separator, so only the type tells
    EXPECT_TRUE(ItemInfo(hSystem, CM_SYSMENU_SEPARATOR, MIIM_FTYPE, FALSE).fType & MFT_SEPARATOR);
    for (int k = 0; k < nCount; k++) {
        if (ItemText(hSystem, k) == "-") {
            EXPECT_TRUE(ItemInfo(hSystem, k, MIIM_FTYPE).fType & MFT_SEPARATOR) << k;
        }
    }
}

// Opens the window's system menu as Alt+Space does and chooses, counting from the bottom, item
// nFromEnd. The menu opens at the window's corner: with the pointer over it, the item under the
// pointer is taken at the next mouse move the system reports, which another test's window
// taking the foreground gives (the pointer left on the maximise item by the random user once
// turned one press of the up arrow into minimise), so the window first goes where the pointer
// is not.
Chosen SystemMenuChoose(HWND hWnd, int nFromEnd)
{
    RECT r;
    POINT p;
    GetWindowRect(hWnd, &r);
    GetCursorPos(&p);
    const LONG nReach = 420; // the popup lies within this of the window's top left corner
    if (p.x >= r.left - 20 && p.x < r.left + nReach && p.y >= r.top - 20 && p.y < r.top + nReach)
        SetWindowPos(hWnd, NULL, p.x + 40, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return ChooseWithKeys(
        hWnd, [&] { SendMessageA(hWnd, WM_SYSCOMMAND, SC_KEYMENU, VK_SPACE); }, VK_UP, nFromEnd, WM_SYSCOMMAND);
}

TEST_F(Lab3Window, AddedSystemItemsShowTheirBoxThenDefaultHandling)
{
    for (int k = 0; k < 3; k++)
        Command(CM_ADDED_ADD);
    for (int nFromEnd = 1; nFromEnd <= 3; nFromEnd++) {
        SCOPED_TRACE(nFromEnd);
        Chosen c = SystemMenuChoose(hWnd, nFromEnd);
        EXPECT_EQ(c.hShown, hSystem);
        ASSERT_EQ(c.commands.size(), 1u) << c.cSeen;
        EXPECT_EQ(LOWORD(c.commands[0]), CM_SYSMENU_ADDED) << c.cSeen;
        ASSERT_EQ(c.boxes.size(), 1u);
        ExpectLabBox(c.boxes[0], hWnd, "Этот пункт был добавлен в системное меню");
    }
    EXPECT_TRUE(IsWindow(hWnd));
}

TEST_F(Lab3Window, StandardSystemCommandsKeepWorkingAfterItemsWereAdded)
{
    for (int k = 0; k < 3; k++)
        Command(CM_ADDED_ADD);
    std::vector<MessageBoxSeen> boxes = CollectMessageBoxes([&] {
        SendMessageA(hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        EXPECT_TRUE(PumpUntil([&] { return IsIconic(hWnd) != 0; }));
        SendMessageA(hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
        EXPECT_TRUE(PumpUntil([&] { return !IsIconic(hWnd); }));
    });
    EXPECT_TRUE(boxes.empty()) << "only 334 shows a box";
    // the close item chosen from the real system menu: it sits right above the added part
    int nClose = -1;
    for (int k = 0; k < GetMenuItemCount(hSystem); k++)
        if (GetMenuItemID(hSystem, k) == SC_CLOSE)
            nClose = k;
    ASSERT_GE(nClose, 0);
    int nFromEnd = 0;
    for (int k = GetMenuItemCount(hSystem) - 1; k >= nClose; k--)
        if (!(ItemInfo(hSystem, k, MIIM_FTYPE).fType & MFT_SEPARATOR))
            nFromEnd++;
    Chosen c = SystemMenuChoose(hWnd, nFromEnd);
    ASSERT_EQ(c.commands.size(), 1u) << c.cSeen;
    EXPECT_EQ(c.commands[0] & 0xFFF0, (WPARAM)SC_CLOSE) << c.cSeen;
    EXPECT_TRUE(c.boxes.empty());
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(hWnd); }));
}

} // namespace
