#include "shell/shell.h"
#include "workbench/workbench.h"
#include "menus/menus.h"
#include "display_sheet/display_sheet.h"
#include "drawing/drawing.h"
#include "basket/basket.h"

/* The main window's tables: its creation in two steps, its destruction, and one line a command
   and a message, each handing on to a subsystem.

   The creation is split around the first frame, so its order is not the plain list of steps
   (rows, tooltip window, image list and tools, animation control, metrics, menu state, the
   wizard's records, the semaphore): the tooltip window comes after the image list and the
   animation control, with its tools, which need the icons' rectangles the image list's step
   sets. Nothing before the first frame needs a step that comes after it. */

/* What the first frame shows. The rest of the creation, 5-6 ms of start-up under Wine (the
   tooltip window 2-5, the menu state 1.5) that the first frame does not show, waits for the
   message posted last, which the loop takes once UpdateWindow has painted the frame. */
static void WindowCreate(HWND hWnd)
{
    ParamRowsCreate(hWnd);
    IconListCreate(hWnd);
    AnimateCreate(hWnd);
    PostMessageA(hWnd, WM_FIRSTFRAME, 0, 0);
}

/* What the first frame does not show, in the order of creation. A user reaches none of it
   sooner: the loop takes posted messages before input, whenever the input came. */
static void WindowCreateAfterFirstFrame(HWND hWnd)
{
    ToolTipCreate(hWnd);
    ToolTipToolsAdd(hWnd);
    SystemMetricsRead();
    MenuLabCreate(hWnd);
    ScreenSheetCreate(hWnd);
    BasketSemaphoreCreate();
}

static void WindowDestroy(HWND hWnd)
{
    IconListDestroy();
    AnimateTimerKill(hWnd);
    AnimateClose();
    ShortMenuDestroy();
    MenuBitmapsDelete();
    PostQuitMessage(0);
}

static void WindowCommand(HWND hWnd, int nCommand)
{
    /* a table, one line a command, aligned by hand */
    // clang-format off
    switch (nCommand) {
    case CM_SHORTMENU:        ShortMenuItemBox(hWnd); break;
    case CM_EXIT:             SendMessageA(hWnd, WM_CLOSE, 0, 0); break;
    case CM_ABOUT:            DialogBoxParamA(hGlobalInstance, MAKEINTRESOURCEA(IDD_ABOUT), hWnd, AboutDialog, 0); break;
    case CM_SCREENSHEET:      ScreenSheetOpen(hWnd); break;
    case CM_SLAVE_GRAY:
    case CM_SLAVE_CHECK:
    case CM_SLAVE_DISABLE:
    case CM_SLAVE_DEFAULT:    SlaveItemBox(hWnd, nCommand); break;
    case CM_MASTER_GRAY:      MasterGray(hWnd); break;
    case CM_MASTER_CHECK:     MasterCheck(hWnd); break;
    case CM_MASTER_DISABLE:   MasterDisable(hWnd); break;
    case CM_MASTER_NODEFAULT: MasterResetDefault(hWnd); break;
    case CM_MASTER_DEFAULT:   MasterSetDefault(hWnd); break;
    case CM_ADDED_REMOVE:     AddedItemRemove(hWnd); break;
    case CM_ADDED_ADD:        AddedItemAdd(hWnd); break;
    case CM_ADDED_ITEM:       AddedItemBox(hWnd); break;
    case CM_LAB4:             DialogBoxParamA(hGlobalInstance, MAKEINTRESOURCEA(IDD_LAB4), hWnd, lab4, 0); break;
    case CM_LAB5:             DialogBoxParamA(hGlobalInstance, MAKEINTRESOURCEA(IDD_LAB5), hWnd, lab5, 0); break;
    }
    // clang-format on
}

LRESULT CALLBACK InWork(HWND hWnd, UINT Message, WPARAM wParam, LPARAM lParam)
{
    /* a table, one line a message, aligned by hand */
    // clang-format off
    switch (Message) {
    case WM_CREATE:         WindowCreate(hWnd); return 0;
    case WM_FIRSTFRAME:     WindowCreateAfterFirstFrame(hWnd); return 0;
    case WM_DESTROY:        WindowDestroy(hWnd); return 0;
    case WM_PAINT:          return IconStripPaint(hWnd, Message, wParam, lParam);
    case WM_CONTEXTMENU:    ShortMenuShow(hWnd, lParam); return 0;
    case WM_COMMAND:        WindowCommand(hWnd, LOWORD(wParam)); return 0;
    case WM_SYSCOMMAND:     SystemMenuCommand(hWnd, wParam); break;
    case WM_TIMER:          AnimateTimerStep(hWnd); return 0;
    case WM_MOUSEMOVE:      IconStripMouseMove(hWnd, lParam); return 0;
    case WM_LBUTTONDOWN:    IconStripButtonDown(hWnd, lParam); return 0;
    case WM_LBUTTONDBLCLK:  IconStripDoubleClick(hWnd, lParam); return 0;
    case WM_LBUTTONUP:      IconStripButtonUp(hWnd, lParam); return 0;
    case WM_CAPTURECHANGED: IconStripCaptureChanged(hWnd, lParam); break;
    }
    // clang-format on
    return DefWindowProcA(hWnd, Message, wParam, lParam);
}
