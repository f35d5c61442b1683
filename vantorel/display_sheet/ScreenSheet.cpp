#include "display_sheet/display_sheet.h"

void ScreenSheetCreate(HWND) {}
void ScreenSheetOpen(HWND) {}
