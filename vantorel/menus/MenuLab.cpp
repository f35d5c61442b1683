#include "menus/menus.h"

void MenuLabCreate(HWND) {}
void MenuBitmapsDelete(void) {}
void SlaveItemBox(HWND, int) {}
void MasterGray(HWND) {}
void MasterCheck(HWND) {}
void MasterDisable(HWND) {}
void MasterResetDefault(HWND) {}
void MasterSetDefault(HWND) {}
void AddedItemRemove(HWND) {}
void AddedItemAdd(HWND) {}
void AddedItemBox(HWND) {}
