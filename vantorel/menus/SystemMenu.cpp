/* The window's system menu: the separator the program puts above its added items, and the
   command those items send, which comes as WM_SYSCOMMAND before default handling. */
#include "menus/menus.h"
#include "menus/MenuLab.h"

void SystemMenuSeparatorAdd(HMENU hSystemMenu)
{
    MENUITEMINFOA MenuItemInfo;
    AppendMenuA(hSystemMenu, MF_STRING, CM_SYSMENU_SEPARATOR, "-");
    MenuItemInfo.cbSize = MENUITEMINFO_FIRST_SIZE;
    MenuItemInfo.fMask = MIIM_TYPE;
    MenuItemInfo.fType = MFT_SEPARATOR;
    SetMenuItemInfoA(hSystemMenu, CM_SYSMENU_SEPARATOR, FALSE, &MenuItemInfo);
}

void SystemMenuCommand(HWND hWnd, WPARAM wParam)
{
    if (LOWORD(wParam) == CM_SYSMENU_ADDED)
        MessageBoxA(hWnd, "Этот пункт был добавлен в системное меню", MENULAB_CAPTION, MB_ICONINFORMATION);
}
