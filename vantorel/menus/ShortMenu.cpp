/*
 * Keeps the shortcut popup loaded from ShortMenuLoad to ShortMenuDestroy, shows it where asked,
 * and answers its item and the added system menu item with message boxes. A choice in the popup
 * comes back to the window as WM_COMMAND.
 */
#include "menus/menus.h"
#include "menus/MenuLab.h"
#include "menus/MenusCalc.h"

static HMENU huShortMenu, hShortMenu;

void ShortMenuLoad(void)
{
    huShortMenu = LoadMenuA(hGlobalInstance, MAKEINTRESOURCEA(IDR_SHORTMENU));
    hShortMenu = GetSubMenu(huShortMenu, POS_SHORTMENU);
}

void ShortMenuDestroy(void)
{
    // DestroyMenu takes the popup inside with it, so hShortMenu needs no call of its own.
    if (huShortMenu)
        DestroyMenu(huShortMenu);
    huShortMenu = NULL;
    hShortMenu = NULL;
}

void SystemMenuSeparatorAdd(HMENU hSystemMenu)
{
    MENUITEMINFOA MenuItemInfo;
    // Appended under an identifier, by which SetMenuItemInfoA then finds it and makes it a
    // separator.
    AppendMenuA(hSystemMenu, MF_STRING, CM_SYSMENU_SEPARATOR, "-");
    MenuItemInfo.cbSize = MENUITEMINFO_FIRST_SIZE;
    MenuItemInfo.fMask = MIIM_TYPE;
    MenuItemInfo.fType = MFT_SEPARATOR;
    SetMenuItemInfoA(hSystemMenu, CM_SYSMENU_SEPARATOR, FALSE, &MenuItemInfo);
}

void ShortMenuItemBox(HWND hWnd)
{
    MessageBoxA(hWnd, "Это пункт контекстного меню", MENULAB_CAPTION, MB_ICONINFORMATION);
}

void SystemMenuCommand(HWND hWnd, WPARAM wParam)
{
    if (LOWORD(wParam) == CM_SYSMENU_ADDED)
        MessageBoxA(hWnd, "Этот пункт был добавлен в системное меню", MENULAB_CAPTION, MB_ICONINFORMATION);
}

void ShortMenuShow(HWND hWnd, LPARAM lParam)
{
    POINT Point = ContextMenuPoint(lParam);
    TrackPopupMenu(hShortMenu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, Point.x, Point.y, 0, hWnd, NULL);
}
