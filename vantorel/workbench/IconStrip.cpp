#include "workbench/workbench.h"

int nXBorder, nYBorder, nYCaption, nYMenu;

void ToolTipCreate(HWND) {}
void IconListCreate(HWND) {}
void SystemMetricsRead(void) { nYMenu = GetSystemMetrics(SM_CYMENU); }
void IconListDestroy(void) {}
LRESULT IconStripPaint(HWND hWnd, UINT Message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hWnd, Message, wParam, lParam);
}
void IconStripButtonDown(HWND, LPARAM) {}
void IconStripDoubleClick(HWND, LPARAM) {}
void IconStripMouseMove(HWND, LPARAM) {}
void IconStripButtonUp(HWND, LPARAM) {}
void IconStripCaptureChanged(HWND, LPARAM) {}
