#ifndef MENUS_H
#define MENUS_H
#include "WIN32APP.h"

/* Creation step: system menu, "Лаба 3", its bitmaps and sub-menus, the shortcut menu */
void MenuLabCreate(HWND hWnd);
/* Destruction steps */
void ShortMenuDestroy(void);
void MenuBitmapsDelete(void);

/* Commands */
void SlaveItemBox(HWND hWnd, int nCommand);   /* 311..314 */
void MasterGray(HWND hWnd);                   /* 321 */
void MasterCheck(HWND hWnd);                  /* 322 */
void MasterDisable(HWND hWnd);                /* 323 */
void MasterResetDefault(HWND hWnd);           /* 324 */
void MasterSetDefault(HWND hWnd);             /* 325 */
void AddedItemRemove(HWND hWnd);              /* 331 */
void AddedItemAdd(HWND hWnd);                 /* 332 */
void AddedItemBox(HWND hWnd);                 /* 333 */
void ShortMenuItemBox(HWND hWnd);             /* 51 */

/* Messages */
void SystemMenuCommand(HWND hWnd, WPARAM wParam);   /* before default handling of WM_SYSCOMMAND */
void ShortMenuShow(HWND hWnd, LPARAM lParam);       /* WM_CONTEXTMENU */

#endif
