/* The shortcut menu: loaded with the menu laboratory, shown on WM_CONTEXTMENU. */
#include "menus/menus.h"
#include "menus/MenuLab.h"
#include "menus/MenusCalc.h"

// TrackPopupMenu gets the popup inside the loaded menu, and the item chosen there comes back to
// the window as WM_COMMAND, which InWork hands on to ShortMenuItemBox.
static HMENU huShortMenu, hShortMenu;

void ShortMenuLoad(void)
{
    huShortMenu = LoadMenuA(hGlobalInstance, MAKEINTRESOURCEA(IDR_SHORTMENU));
    hShortMenu = GetSubMenu(huShortMenu, POS_SHORTMENU);
}

void ShortMenuDestroy(void)
{
    // DestroyMenu is recursive: the popup goes with the menu that holds it, so hShortMenu is only
    // cleared.
    if (huShortMenu)
        DestroyMenu(huShortMenu);
    huShortMenu = NULL;
    hShortMenu = NULL;
}

void ShortMenuItemBox(HWND hWnd)
{
    MessageBoxA(hWnd, "Это пункт контекстного меню", MENULAB_CAPTION, MB_ICONINFORMATION);
}

void ShortMenuShow(HWND hWnd, LPARAM lParam)
{
    POINT Point = ContextMenuPoint(lParam);
    TrackPopupMenu(hShortMenu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, Point.x, Point.y, 0, hWnd, NULL);
}
