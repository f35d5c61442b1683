#ifndef MENUS_H
#define MENUS_H
#include "WIN32APP.h"

/* Positions in menu resource 1: the handlers name these items by position */
enum {
    POS_LAB3 = 1,                 /* "Лаба 3" on the menu bar */
    POS_SLAVE_MENU = 0,           /* "Управляемые", "Управляющие", "Добавляемые" in "Лаба 3" */
    POS_MASTER_MENU = 1,
    POS_ADDED_MENU = 2,
    POS_SLAVE_GRAY = 0,           /* items of "Управляемые" and of "Управляющие" */
    POS_SLAVE_CHECK = 1,
    POS_SLAVE_DISABLE = 2,
    POS_SLAVE_DEFAULT = 3,
    POS_MASTER_NODEFAULT = 4,
    POS_MASTER_DEFAULT = 5,
    POS_ADDED_FIRST = 3,          /* after "Удалить", "Добавить" and the separator */
    POS_SHORTMENU = 0             /* the popup of menu resource 4 */
};

/* Caption of every box of the menu laboratory */
#define MENULAB_CAPTION  "Лабораторная №3"

/* Pictures: the bitmap item is as high as a menu bar; the check pictures are scaled by the menu */
#define MENU_PICTURE_WIDTH   64
#define MENU_CHECK_SIZE      64

/* Creation step: system menu, "Лаба 3", its bitmaps and sub-menus, the shortcut menu */
void MenuLabCreate(HWND hWnd);
/* Destruction steps */
void ShortMenuDestroy(void);
void MenuBitmapsDelete(void);

/* Commands */
void SlaveItemBox(HWND hWnd, int nCommand);
void MasterGray(HWND hWnd);
void MasterCheck(HWND hWnd);
void MasterDisable(HWND hWnd);
void MasterResetDefault(HWND hWnd);
void MasterSetDefault(HWND hWnd);
void AddedItemRemove(HWND hWnd);
void AddedItemAdd(HWND hWnd);
void AddedItemBox(HWND hWnd);
void ShortMenuItemBox(HWND hWnd);

/* Messages */
void SystemMenuCommand(HWND hWnd, WPARAM wParam);   /* before default handling of WM_SYSCOMMAND */
void ShortMenuShow(HWND hWnd, LPARAM lParam);       /* WM_CONTEXTMENU */

/* Steps of MenuLabCreate that belong to the system menu and the shortcut menu */
void ShortMenuLoad(void);
void SystemMenuSeparatorAdd(HMENU hSystemMenu);

/* Where WM_CONTEXTMENU asks for the menu: both words unsigned, so the keyboard's 0xFFFF stays 65535 */
POINT ContextMenuPoint(LPARAM lParam);

/* MENUITEMINFOA in its first layout, up to cch (44 bytes) */
#define MENUITEMINFO_FIRST_SIZE  CCSIZEOF_STRUCT(MENUITEMINFOA, cch)

#endif
