/*
 * Builds the changeable part of a window's menu and carries out its commands. MenuLabCreate must
 * run first, since it looks up the popups the other handlers work on. The Master handlers read the
 * current state of an item in the slave menu, flip it and update their own item to match, so no
 * separate flags can drift from what is displayed. The Added handlers grow and shrink two menus
 * together, the popup and the system menu, with one counter for both.
 */
#include <stdio.h>
#include "menus/menus.h"
#include "menus/MenuLab.h"

/* The run-time state of "Лаба 3" lives in the menu itself; these are only the handles to it */
static HMENU hMenuWork, hSlaveMenu, hMasterMenu, hMenuAddeder, hSystemMenu;
// These stay owned by this module: destroying a menu does not delete its bitmaps, and they must
// live as long as the menu shows them.
static HBITMAP hMenuBitmap, hMenuChecked, hMenuUnChecked;
// Serves as the number in the next item's text and as the offset of the last added item, so it
// must change together with both menus.
static int nAddedMenus;

static HBITMAP MenuPictureLoad(int nBitmap, int nWidth, int nHeight)
{
    return (HBITMAP)LoadImageA(hGlobalInstance, MAKEINTRESOURCEA(nBitmap), IMAGE_BITMAP, nWidth, nHeight,
                               LR_DEFAULTCOLOR);
}

void MenuLabCreate(HWND hWnd)
{
    /* a window made again in the same process starts with the fresh menu of its class */
    nAddedMenus = 0;
    // FALSE returns the window's own copy of the system menu, which can be modified without
    // touching other windows.
    hSystemMenu = GetSystemMenu(hWnd, FALSE);
    hMenuWork = GetSubMenu(GetMenu(hWnd), POS_LAB3);
    hMenuBitmap = MenuPictureLoad(IDB_MENUITEM, MENU_PICTURE_WIDTH, nYMenu);
    hMenuChecked = MenuPictureLoad(IDB_MENUCHECKED, MENU_CHECK_SIZE, MENU_CHECK_SIZE);
    hMenuUnChecked = MenuPictureLoad(IDB_MENUUNCHECKED, MENU_CHECK_SIZE, MENU_CHECK_SIZE);
    // Appending at the end leaves the positions of the existing popups unchanged for the lookups
    // below.
    AppendMenuA(hMenuWork, MF_BITMAP, CM_SCREENSHEET, (LPCSTR)hMenuBitmap);
    hMenuAddeder = GetSubMenu(hMenuWork, POS_ADDED_MENU);
    hMasterMenu = GetSubMenu(hMenuWork, POS_MASTER_MENU);
    hSlaveMenu = GetSubMenu(hMenuWork, POS_SLAVE_MENU);
    ShortMenuLoad();
    CheckMenuRadioItem(hMasterMenu, POS_MASTER_NODEFAULT, POS_MASTER_DEFAULT, POS_MASTER_NODEFAULT, MF_BYPOSITION);
    // The unchecked picture comes first in this call, the checked one second.
    SetMenuItemBitmaps(hMasterMenu, POS_SLAVE_DISABLE, MF_BYPOSITION, hMenuUnChecked, hMenuChecked);
    SystemMenuSeparatorAdd(hSystemMenu);
}

void MenuBitmapsDelete(void)
{
    // Pointers to the variables, not copies of the handles, let the loop empty the variables
    // themselves, so a second call deletes nothing.
    HBITMAP *phBitmaps[] = {&hMenuBitmap, &hMenuChecked, &hMenuUnChecked};
    for (HBITMAP *phBitmap : phBitmaps) {
        if (*phBitmap)
            DeleteObject(*phBitmap);
        *phBitmap = NULL;
    }
}

static void MenuLabBox(HWND hWnd, const char *cText)
{
    MessageBoxA(hWnd, cText, MENULAB_CAPTION, MB_ICONINFORMATION);
}

void SlaveItemBox(HWND hWnd, int nCommand)
{
    /* a table, one line a command, aligned by hand */
    // clang-format off
    switch (nCommand) {
    case CM_SLAVE_GRAY:    MenuLabBox(hWnd, "Этот пункт меню бывает серым"); break;
    case CM_SLAVE_CHECK:   MenuLabBox(hWnd, "Этот пункт меню отмечается галочкой"); break;
    case CM_SLAVE_DISABLE: MenuLabBox(hWnd, "Этот пункт меню бывает недоступен"); break;
    case CM_SLAVE_DEFAULT: MenuLabBox(hWnd, "Этот пункт меню может стать по уомолчанию"); break;
    }
    // clang-format on
}

void MasterGray(HWND)
{
    // A master item sits at the same position as the slave item it governs, which is why
    // POS_SLAVE_GRAY indexes both menus. The master's text names the next action, so it changes
    // with each switch; CM_MASTER_GRAY is passed again because ModifyMenuA replaces the identifier
    // too.
    if (GetMenuState(hSlaveMenu, POS_SLAVE_GRAY, MF_BYPOSITION) & MF_GRAYED) {
        EnableMenuItem(hSlaveMenu, POS_SLAVE_GRAY, MF_BYPOSITION | MF_ENABLED);
        ModifyMenuA(hMasterMenu, POS_SLAVE_GRAY, MF_BYPOSITION | MF_STRING, CM_MASTER_GRAY, "Запретить");
    } else {
        EnableMenuItem(hSlaveMenu, POS_SLAVE_GRAY, MF_BYPOSITION | MF_GRAYED);
        ModifyMenuA(hMasterMenu, POS_SLAVE_GRAY, MF_BYPOSITION | MF_STRING, CM_MASTER_GRAY, "Разрешить");
    }
}

void MasterCheck(HWND)
{
    // One reading decides the new state for both menus, so the two check marks agree afterwards
    // even if they differed before.
    UINT uCheck = (GetMenuState(hSlaveMenu, POS_SLAVE_CHECK, MF_BYPOSITION) & MF_CHECKED) ? MF_UNCHECKED : MF_CHECKED;
    CheckMenuItem(hSlaveMenu, POS_SLAVE_CHECK, MF_BYPOSITION | uCheck);
    CheckMenuItem(hMasterMenu, POS_SLAVE_CHECK, MF_BYPOSITION | uCheck);
}

void MasterDisable(HWND)
{
    if (GetMenuState(hSlaveMenu, POS_SLAVE_DISABLE, MF_BYPOSITION) & MF_DISABLED) {
        EnableMenuItem(hSlaveMenu, POS_SLAVE_DISABLE, MF_BYPOSITION | MF_ENABLED);
        CheckMenuItem(hMasterMenu, POS_SLAVE_DISABLE, MF_BYPOSITION | MF_UNCHECKED);
    } else {
        /* disabled without MF_GRAYED: drawn as usual, yet it cannot be chosen */
        EnableMenuItem(hSlaveMenu, POS_SLAVE_DISABLE, MF_BYPOSITION | MF_DISABLED);
        CheckMenuItem(hMasterMenu, POS_SLAVE_DISABLE, MF_BYPOSITION | MF_CHECKED);
    }
}

void MasterResetDefault(HWND)
{
    CheckMenuRadioItem(hMasterMenu, POS_MASTER_NODEFAULT, POS_MASTER_DEFAULT, POS_MASTER_NODEFAULT, MF_BYPOSITION);
    /* a fresh item at the same place is the simplest way to lose the default state */
    DeleteMenu(hSlaveMenu, POS_SLAVE_DEFAULT, MF_BYPOSITION);
    // Appending restores the old position only while this is the last item of the slave menu. The
    // identifier must stay CM_SLAVE_DEFAULT for SlaveItemBox to recognise the item.
    AppendMenuA(hSlaveMenu, MF_STRING, CM_SLAVE_DEFAULT, "По умолчанию");
}

void MasterSetDefault(HWND)
{
    MENUITEMINFOA MenuItemInfo;
    CheckMenuRadioItem(hMasterMenu, POS_MASTER_NODEFAULT, POS_MASTER_DEFAULT, POS_MASTER_DEFAULT, MF_BYPOSITION);
    MenuItemInfo.cbSize = MENUITEMINFO_FIRST_SIZE;
    // The mask limits the call to the state, so the fields left unset here are not used.
    MenuItemInfo.fMask = MIIM_STATE;
    MenuItemInfo.fState = MFS_DEFAULT;
    SetMenuItemInfoA(hSlaveMenu, POS_SLAVE_DEFAULT, TRUE, &MenuItemInfo);
}

void AddedItemRemove(HWND)
{
    if (nAddedMenus > 0) {
        // The newest item goes first: with three added, it lies at POS_ADDED_FIRST + 2.
        DeleteMenu(hMenuAddeder, nAddedMenus + POS_ADDED_FIRST - 1, MF_BYPOSITION);
        // The system menu's item is found as the last one, so nothing else may be appended there
        // after the added items.
        DeleteMenu(hSystemMenu, GetMenuItemCount(hSystemMenu) - 1, MF_BYPOSITION);
        nAddedMenus -= 1;
    }
    if (nAddedMenus == 0)
        EnableMenuItem(hMenuAddeder, CM_ADDED_REMOVE, MF_BYCOMMAND | MF_GRAYED);
}

void AddedItemAdd(HWND)
{
    char cAddedItem[64];
    // Counting before formatting starts the numbers at 1; after a removal the freed number is used
    // again.
    nAddedMenus += 1;
    sprintf(cAddedItem, "Новый пункт меню №%d", nAddedMenus);
    // Every item added here carries the same identifier, so the command alone does not tell which
    // of them was chosen.
    AppendMenuA(hMenuAddeder, MF_STRING, CM_ADDED_ITEM, cAddedItem);
    sprintf(cAddedItem, "Ещё пункт системного меню №%d", nAddedMenus);
    AppendMenuA(hSystemMenu, MF_STRING, CM_SYSMENU_ADDED, cAddedItem);
    EnableMenuItem(hMenuAddeder, CM_ADDED_REMOVE, MF_BYCOMMAND | MF_ENABLED);
}

void AddedItemBox(HWND hWnd)
{
    MenuLabBox(hWnd, "Этот пункт был добавлен пользователем");
}
