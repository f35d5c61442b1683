/*
 * Exercises the menus of "Лаба 3" on a real main window: items that control other items, items
 * added and removed at run time, and the bitmaps the menu carries. Most tests take their menu
 * handles from Lab3Window, change the state by sending WM_COMMAND and read the result back from
 * the live menus. Where the way from a key press to a command and its message box matters, they go
 * through ChooseFromPopup instead. The last test makes and destroys its own windows, because it
 * checks what outlives one.
 */
#include "MenuDrive.h"

namespace {

const COLORREF crRed = RGB(255, 0, 0), crGreen = RGB(0, 255, 0);

// The position must exist: for a missing item GetMenuState returns -1, whose bits are all set, and
// the answer would be true.
bool Checked(HMENU hMenu, UINT uPos)
{
    return (ItemState(hMenu, uPos) & MF_CHECKED) != 0;
}

// Expects the radio mark on uOn and no check on the other of the two positions. The type of the
// unchecked item is left out of the comparison.
void ExpectRadioOn(HMENU hMaster, UINT uOn)
{
    for (UINT uPos : {POS_MASTER_NODEFAULT, POS_MASTER_DEFAULT}) {
        MENUITEMINFOA mii = ItemInfo(hMaster, uPos, MIIM_FTYPE | MIIM_STATE);
        if (uPos == uOn) {
            EXPECT_TRUE(mii.fType & MFT_RADIOCHECK) << uPos;
            EXPECT_TRUE(mii.fState & MFS_CHECKED) << uPos;
        } else {
            EXPECT_FALSE(mii.fState & MFS_CHECKED) << uPos;
        }
    }
}

TEST_F(Lab3Window, FreshStart)
{
    EXPECT_TRUE(ItemState(hAdded, 0) & MF_GRAYED) << "Удалить";
    EXPECT_EQ(GetMenuItemID(hAdded, 0), (UINT)CM_ADDED_REMOVE);
    EXPECT_EQ(GetMenuItemCount(hAdded), POS_ADDED_FIRST);
    ExpectRadioOn(hMaster, POS_MASTER_NODEFAULT);
    // MF_ENABLED is 0, so equality demands that no flag at all is set: not grayed, disabled,
    // checked or default.
    for (UINT uPos = 0; uPos < 4; uPos++)
        EXPECT_EQ(ItemState(hSlave, uPos), (UINT)MF_ENABLED) << "controlled item " << uPos;
    // With TRUE the answer is a position, and -1 means that the menu has no default item.
    EXPECT_EQ(GetMenuDefaultItem(hSlave, TRUE, 0), (UINT)-1);
    EXPECT_EQ(ItemText(hMaster, 0), "Запретить");
    // The POS_SLAVE_ positions serve for hMaster too, since a controlling item stands at the same
    // place as the item it controls.
    EXPECT_FALSE(Checked(hMaster, POS_SLAVE_CHECK));
    EXPECT_FALSE(Checked(hMaster, POS_SLAVE_DISABLE));
}

TEST_F(Lab3Window, BitmapItemIsTheLastEntryStripedAtMenuBarHeight)
{
    // Fatal, because the lines below index the texts and ask for position 3.
    ASSERT_EQ(GetMenuItemCount(hWork), 4);
    EXPECT_EQ(ItemTexts(hWork)[0], "Управляемые");
    EXPECT_EQ(ItemTexts(hWork)[2], "Добавляемые");
    EXPECT_EQ(GetMenuItemID(hWork, 3), (UINT)CM_SCREENSHEET);
    MENUITEMINFOA mii = ItemInfo(hWork, 3, MIIM_FTYPE | MIIM_BITMAP | MIIM_SUBMENU);
    EXPECT_TRUE(mii.fType & MFT_BITMAP);
    EXPECT_FALSE(mii.hSubMenu);
    HBITMAP hBitmap = mii.hbmpItem;
    // Stops here if the handle is no bitmap, as the size and pixel reads below need a real one.
    ASSERT_EQ(GetObjectType(hBitmap), (DWORD)OBJ_BITMAP);
    SIZE s = BitmapSize(hBitmap);
    EXPECT_EQ(s.cx, 64);
    EXPECT_EQ(s.cy, GetSystemMetrics(SM_CYMENU));
    // eight stripes of the 32-pixel picture, each 8 pixels wide once stretched to 64
    const COLORREF crStripes[] = {RGB(255, 0, 0), RGB(255, 255, 0), RGB(0, 0, 255),   RGB(0, 255, 0),
                                  RGB(128, 0, 0), RGB(0, 255, 255), RGB(128, 0, 128), RGB(255, 255, 255)};
    // Samples the middle column of each stripe, x = 4, 12, ... 60, in the top, middle and bottom
    // rows, so stretching at the stripe edges cannot blur the result and a picture too short for
    // the item shows.
    for (int k = 0; k < 8; k++)
        for (int y : {0, (int)s.cy / 2, (int)s.cy - 1})
            EXPECT_EQ(BitmapPixel(hBitmap, 8 * k + 4, y), crStripes[k]) << "stripe " << k << " y " << y;
}

TEST_F(Lab3Window, SwitchOffShowsRedThenGreenCheckPicture)
{
    MENUITEMINFOA mii = ItemInfo(hMaster, POS_SLAVE_DISABLE, MIIM_CHECKMARKS);
    // A null handle would mean that the system draws its own check mark.
    ASSERT_TRUE(mii.hbmpChecked && mii.hbmpUnchecked);
    for (HBITMAP h : {mii.hbmpChecked, mii.hbmpUnchecked})
        ASSERT_EQ(GetObjectType(h), (DWORD)OBJ_BITMAP);
    // 64 by 64 as the menu gets them, for it to scale down, every pixel of one colour
    for (HBITMAP h : {mii.hbmpChecked, mii.hbmpUnchecked}) {
        SIZE s = BitmapSize(h);
        EXPECT_EQ(s.cx, 64);
        EXPECT_EQ(s.cy, 64);
    }
    // The item starts unchecked, so red is what shows first. PixelsNotOf also counts the rows it
    // could not read, so 0 means that every pixel was read and matched.
    EXPECT_EQ(PixelsNotOf(mii.hbmpUnchecked, crRed), 0);
    EXPECT_EQ(PixelsNotOf(mii.hbmpChecked, crGreen), 0);
    // the pictures stay with the item across its check toggling
    Command(CM_MASTER_DISABLE);
    MENUITEMINFOA after = ItemInfo(hMaster, POS_SLAVE_DISABLE, MIIM_CHECKMARKS | MIIM_STATE);
    EXPECT_TRUE(after.fState & MFS_CHECKED);
    EXPECT_EQ(after.hbmpChecked, mii.hbmpChecked);
    EXPECT_EQ(after.hbmpUnchecked, mii.hbmpUnchecked);
}

// Each controlling command flips its state and flips it back when chosen again.
struct Toggle {
    // Goes into the failure trace, as the three toggles share one loop.
    const char *cName;
    int nCommand;
    // Compares the menus with the state after the command was sent an odd (true) or even (false)
    // number of times.
    std::function<void(bool bOn)> expect;
};

TEST_F(Lab3Window, EachToggleAndItsWayBack)
{
    const Toggle toggles[] = {
        {"321 grays 311", CM_MASTER_GRAY,
         [&](bool bOn) {
             EXPECT_EQ((ItemState(hSlave, POS_SLAVE_GRAY) & MF_GRAYED) != 0, bOn);
             // The text follows the state but the identifier must not, or choosing the item again
             // would send another command and there would be no way back.
             EXPECT_EQ(ItemText(hMaster, 0), bOn ? "Разрешить" : "Запретить");
             EXPECT_EQ(GetMenuItemID(hMaster, 0), (UINT)CM_MASTER_GRAY);
             EXPECT_EQ(ItemText(hSlave, POS_SLAVE_GRAY), "Запрещаемый");
         }},
        {"322 checks 312 and itself", CM_MASTER_CHECK,
         [&](bool bOn) {
             EXPECT_EQ(Checked(hSlave, POS_SLAVE_CHECK), bOn);
             EXPECT_EQ(Checked(hMaster, POS_SLAVE_CHECK), bOn);
         }},
        {"323 disables 313 and checks itself", CM_MASTER_DISABLE,
         [&](bool bOn) {
             UINT uState = ItemState(hSlave, POS_SLAVE_DISABLE);
             // MF_DISABLED and MF_GRAYED are separate bits, so an item can refuse to be chosen and
             // still be drawn like a normal one. Both are checked to tell this item from the
             // grayed 311.
             EXPECT_EQ((uState & MF_DISABLED) != 0, bOn);
             EXPECT_FALSE(uState & MF_GRAYED) << "disabled, never grayed";
             EXPECT_EQ(Checked(hMaster, POS_SLAVE_DISABLE), bOn);
         }},
    };
    // Each round goes off, on, off, so a toggle leaves the menus as it found them and the next one
    // starts from the fresh state.
    for (const Toggle &t : toggles) {
        SCOPED_TRACE(t.cName);
        t.expect(false);
        Command(t.nCommand);
        t.expect(true);
        Command(t.nCommand);
        t.expect(false);
    }
    // none of them touched the others' items
    for (UINT uPos = 0; uPos < 4; uPos++)
        EXPECT_EQ(ItemState(hSlave, uPos), (UINT)MF_ENABLED) << uPos;
}

TEST_F(Lab3Window, DefaultItemSetAndResetAtTheSamePlace)
{
    // The whole list is compared after a reset, which catches an item that came back at another
    // place, twice or not at all.
    const std::vector<std::string> cSlaveTexts = {"Запрещаемый", "Отмечаемый", "Выключаемый", "По умолчанию"};
    Command(CM_MASTER_DEFAULT);
    EXPECT_EQ(GetMenuDefaultItem(hSlave, TRUE, 0), (UINT)POS_SLAVE_DEFAULT);
    EXPECT_TRUE(ItemInfo(hSlave, POS_SLAVE_DEFAULT, MIIM_STATE).fState & MFS_DEFAULT);
    ExpectRadioOn(hMaster, POS_MASTER_DEFAULT);
    Command(CM_MASTER_DEFAULT); // again: no visible change
    EXPECT_EQ(GetMenuDefaultItem(hSlave, TRUE, 0), (UINT)POS_SLAVE_DEFAULT);
    ExpectRadioOn(hMaster, POS_MASTER_DEFAULT);

    // The second round resets when there is no default item any more, and must change nothing.
    for (int nTimes = 0; nTimes < 2; nTimes++) {
        Command(CM_MASTER_NODEFAULT);
        EXPECT_EQ(GetMenuDefaultItem(hSlave, TRUE, 0), (UINT)-1);
        EXPECT_FALSE(ItemInfo(hSlave, POS_SLAVE_DEFAULT, MIIM_STATE).fState & MFS_DEFAULT);
        EXPECT_EQ(ItemTexts(hSlave), cSlaveTexts);
        EXPECT_EQ(GetMenuItemID(hSlave, POS_SLAVE_DEFAULT), (UINT)CM_SLAVE_DEFAULT);
        ExpectRadioOn(hMaster, POS_MASTER_NODEFAULT);
    }
    // the item put back is a working one
    Chosen c = ChooseFromPopup(hWnd, hSlave, POS_SLAVE_DEFAULT);
    // The braces make a vector of one element with this value; parentheses would make that many
    // zeros.
    EXPECT_EQ(c.commands, std::vector<WPARAM>{CM_SLAVE_DEFAULT});
}

// System menu of a plain window of the same frame: the items the system puts there itself.
int StandardSystemItems()
{
    // The count gives the tests the position where the program's own items begin in the system
    // menu, without fixing a number that depends on the system.
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "MenuLabPlainFrame";
    // A second call in the same process fails because the class exists already. The result is not
    // looked at, since the window can be created from the earlier registration.
    RegisterClassA(&wc);
    HWND h = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 100,
                             100, NULL, NULL, wc.hInstance, NULL);
    // Counted before DestroyWindow, which takes the window's copy of the system menu with it.
    int n = GetMenuItemCount(GetSystemMenu(h, FALSE));
    DestroyWindow(h);
    return n;
}

// The last n texts, or all of them when there are fewer: asking for 3 of 2 gives both, as the
// minimum keeps the start inside the vector.
std::vector<std::string> Tail(const std::vector<std::string> &texts, size_t n)
{
    return std::vector<std::string>(texts.end() - std::min(n, texts.size()), texts.end());
}

TEST_F(Lab3Window, AddThreeRemoveOneAddOne)
{
    const int nStandard = StandardSystemItems();
    // GetMenuItemCount gives -1 on failure, which would shift every position computed from it.
    ASSERT_GT(nStandard, 0);
    // The number of added items goes 1, 2, 3, 2, 3, so the last one added is again №3 and not №4.
    for (int id : {CM_ADDED_ADD, CM_ADDED_ADD, CM_ADDED_ADD, CM_ADDED_REMOVE, CM_ADDED_ADD})
        Command(id);

    EXPECT_EQ(ItemTexts(hAdded), (std::vector<std::string>{"Удалить", "Добавить", "", "Новый пункт меню №1",
                                                           "Новый пункт меню №2", "Новый пункт меню №3"}));
    // The added items share one identifier, so only their position tells them apart.
    for (int k = POS_ADDED_FIRST; k < GetMenuItemCount(hAdded); k++)
        EXPECT_EQ(GetMenuItemID(hAdded, k), (UINT)CM_ADDED_ITEM) << k;
    EXPECT_FALSE(ItemState(hAdded, 0) & MF_GRAYED);

    // Three added items and the separator before them, which stands at position nStandard.
    ASSERT_EQ(GetMenuItemCount(hSystem), nStandard + 4);
    MENUITEMINFOA sep = ItemInfo(hSystem, nStandard, MIIM_FTYPE | MIIM_ID);
    EXPECT_TRUE(sep.fType & MFT_SEPARATOR);
    EXPECT_EQ(sep.wID, (UINT)CM_SYSMENU_SEPARATOR);
    EXPECT_EQ(Tail(ItemTexts(hSystem), 3),
              (std::vector<std::string>{"Ещё пункт системного меню №1", "Ещё пункт системного меню №2",
                                        "Ещё пункт системного меню №3"}));
    for (int k = nStandard + 1; k < nStandard + 4; k++)
        EXPECT_EQ(GetMenuItemID(hSystem, k), (UINT)CM_SYSMENU_ADDED) << k;
}

TEST_F(Lab3Window, RemovingDownToZeroGraysRemoveAndKeepsTheSeparator)
{
    const int nStandard = StandardSystemItems();
    for (int k = 0; k < 3; k++)
        Command(CM_ADDED_ADD);
    // After each removal both menus must have shrunk by one. "Удалить" turns gray only at the step
    // that leaves 0.
    for (int nLeft = 2; nLeft >= 0; nLeft--) {
        Command(CM_ADDED_REMOVE);
        EXPECT_EQ(GetMenuItemCount(hAdded), POS_ADDED_FIRST + nLeft);
        EXPECT_EQ(GetMenuItemCount(hSystem), nStandard + 1 + nLeft);
        EXPECT_EQ((ItemState(hAdded, 0) & MF_GRAYED) != 0, nLeft == 0) << nLeft << " left";
    }
    // The last text left is the empty one of the separator, so no added item remains behind it.
    EXPECT_EQ(Tail(ItemTexts(hAdded), 1), std::vector<std::string>{""});
    // with nothing added, "Удалить" removes nothing, least of all the system menu's separator
    Command(CM_ADDED_REMOVE);
    // Graying stops a choice from the menu, but a command sent straight to the window still
    // arrives, so this tests the handler's own limit at zero.
    EXPECT_EQ(GetMenuItemCount(hAdded), POS_ADDED_FIRST);
    ASSERT_EQ(GetMenuItemCount(hSystem), nStandard + 1);
    EXPECT_EQ(GetMenuItemID(hSystem, nStandard), (UINT)CM_SYSMENU_SEPARATOR);
    EXPECT_TRUE(ItemState(hAdded, 0) & MF_GRAYED);
    // the next pair is number 1 again
    Command(CM_ADDED_ADD);
    EXPECT_EQ(ItemText(hAdded, POS_ADDED_FIRST), "Новый пункт меню №1");
    EXPECT_EQ(ItemText(hSystem, nStandard + 1), "Ещё пункт системного меню №1");
}

TEST_F(Lab3Window, ControlledAndAddedItemsShowTheirBoxes)
{
    // Without an added item there would be nothing at POS_ADDED_FIRST for the last case to choose.
    Command(CM_ADDED_ADD);
    struct {
        HMENU hMenu;
        UINT uPos;
        WPARAM command;
        const char *cText;
    } cases[] = {
        {hSlave, POS_SLAVE_GRAY, CM_SLAVE_GRAY, "Этот пункт меню бывает серым"},
        {hSlave, POS_SLAVE_CHECK, CM_SLAVE_CHECK, "Этот пункт меню отмечается галочкой"},
        {hSlave, POS_SLAVE_DISABLE, CM_SLAVE_DISABLE, "Этот пункт меню бывает недоступен"},
        {hSlave, POS_SLAVE_DEFAULT, CM_SLAVE_DEFAULT, "Этот пункт меню может стать по уомолчанию"},
        {hAdded, POS_ADDED_FIRST, CM_ADDED_ITEM, "Этот пункт был добавлен пользователем"},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(t.cText);
        Chosen c = ChooseFromPopup(hWnd, t.hMenu, t.uPos);
        EXPECT_EQ(c.hShown, t.hMenu);
        EXPECT_EQ(c.commands, std::vector<WPARAM>{t.command});
        ASSERT_EQ(c.boxes.size(), 1u);
        ExpectLabBox(c.boxes[0], hWnd, t.cText);
    }
}

TEST_F(Lab3Window, GrayedOrDisabledItemSendsNothing)
{
    // These two commands make the first two cases unavailable; "Удалить" is gray already because
    // nothing has been added.
    Command(CM_MASTER_GRAY);
    Command(CM_MASTER_DISABLE);
    struct {
        const char *cName;
        HMENU hMenu;
        UINT uPos;
    } cases[] = {
        {"grayed Запрещаемый", hSlave, POS_SLAVE_GRAY},
        {"disabled Выключаемый", hSlave, POS_SLAVE_DISABLE},
        {"grayed Удалить", hAdded, 0},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(t.cName);
        Chosen c = ChooseFromPopup(hWnd, t.hMenu, t.uPos);
        EXPECT_EQ(c.hShown, t.hMenu);
        // Enter does nothing on such an item, and the menu closes on the Escape that
        // ChooseWithKeys posts after it.
        EXPECT_TRUE(c.commands.empty());
        EXPECT_TRUE(c.boxes.empty());
    }
    // the items between them still work
    Chosen c = ChooseFromPopup(hWnd, hSlave, POS_SLAVE_CHECK);
    EXPECT_EQ(c.commands, std::vector<WPARAM>{CM_SLAVE_CHECK});
    EXPECT_EQ(c.boxes.size(), 1u);
    // and given back, the items can be chosen again
    Command(CM_MASTER_GRAY);
    Command(CM_MASTER_DISABLE);
    for (UINT uPos : {POS_SLAVE_GRAY, POS_SLAVE_DISABLE}) {
        Chosen again = ChooseFromPopup(hWnd, hSlave, uPos);
        EXPECT_EQ(again.commands.size(), 1u) << uPos;
        EXPECT_EQ(again.boxes.size(), 1u) << uPos;
    }
}

TEST(Lab3Lifetime, PicturesDeletedWithTheWindowAndTheNextWindowStartsFresh)
{
    HWND hWnd = MainWindowCreate();
    ASSERT_TRUE(hWnd);
    HMENU hWork = GetSubMenu(GetMenu(hWnd), POS_LAB3);
    // The handles are read while the window lives, since its menus cannot be asked for them
    // afterwards.
    HBITMAP hItem = ItemInfo(hWork, 3, MIIM_BITMAP).hbmpItem;
    MENUITEMINFOA marks = ItemInfo(GetSubMenu(hWork, POS_MASTER_MENU), POS_SLAVE_DISABLE, MIIM_CHECKMARKS);
    ASSERT_EQ(GetObjectType(hItem), (DWORD)OBJ_BITMAP);
    // Two additions leave a count that would show in the next window if it were kept: its first
    // item would be №3.
    for (int k = 0; k < 2; k++)
        SendMessageA(hWnd, WM_COMMAND, CM_ADDED_ADD, 0);
    MainWindowDestroy(hWnd);
    // GetObjectType gives 0 for a deleted handle. Destroying a menu does not delete its bitmaps,
    // so the program has to do it. This is checked before the next window is made, because GDI may
    // give the same handle values to new objects.
    for (HBITMAP h : {hItem, marks.hbmpChecked, marks.hbmpUnchecked})
        EXPECT_EQ(GetObjectType(h), 0u) << "bitmap left behind";

    hWnd = MainWindowCreate();
    ASSERT_TRUE(hWnd);
    HMENU hAdded = GetSubMenu(GetSubMenu(GetMenu(hWnd), POS_LAB3), POS_ADDED_MENU);
    HMENU hSystem = GetSystemMenu(hWnd, FALSE);
    // Taken before the removal below, which has nothing to remove in a new window.
    int nSystem = GetMenuItemCount(hSystem);
    EXPECT_TRUE(ItemState(hAdded, 0) & MF_GRAYED);
    SendMessageA(hWnd, WM_COMMAND, CM_ADDED_REMOVE, 0);
    EXPECT_EQ(GetMenuItemCount(hSystem), nSystem) << "the separator must stay";
    SendMessageA(hWnd, WM_COMMAND, CM_ADDED_ADD, 0);
    EXPECT_EQ(ItemText(hAdded, POS_ADDED_FIRST), "Новый пункт меню №1");
    MainWindowDestroy(hWnd);
}

} // namespace
