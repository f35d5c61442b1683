#include "menus/menus.h"

void ShortMenuDestroy(void) {}
void ShortMenuItemBox(HWND) {}
void SystemMenuCommand(HWND, WPARAM) {}
void ShortMenuShow(HWND, LPARAM) {}
