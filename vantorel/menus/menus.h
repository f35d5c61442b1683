#ifndef MENUS_H
#define MENUS_H
#include "Vantorel.h"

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
void SystemMenuCommand(HWND hWnd, WPARAM wParam); /* before default handling of WM_SYSCOMMAND */
void ShortMenuShow(HWND hWnd, LPARAM lParam);     /* WM_CONTEXTMENU */

#endif
