#include "workbench/workbench.h"
#include "workbench/IconStrip.h"
#include "workbench/AnimatePanel.h"
#include "workbench/WorkbenchCalc.h"

#define ICON_RECT(k)                                                                           \
    {                                                                                          \
        ICON_COLUMN_X, ICON_PITCH *(k), ICON_COLUMN_X + ICON_SIZE, ICON_PITCH *(k) + ICON_SIZE \
    }

static const RECT rIconStart[ICON_COUNT] = {ICON_RECT(0), ICON_RECT(1), ICON_RECT(2),
                                            ICON_RECT(3), ICON_RECT(4), ICON_RECT(5)};
static char cVideoTitle[ICON_COUNT][ICON_TITLE_LENGTH] = {"Днём с огнём",        "Клёво",  "Броненосец Потёмкин",
                                                          "Телефон и компьютер", "Флайер", "Компьютер и телефон"};

static RECT rIcon[ICON_COUNT];
static HIMAGELIST hIcon;
static int i = ICON_NONE; /* the selected icon, drawn highlighted; also HitTest's counter */
static int bCapture;      /* an icon is being dragged; HitTest sets it on every hit */
static POINT pHotSpot;
static HWND hToolTip;

static POINT Point;
static TOOLINFOA ToolInfo;
static PAINTSTRUCT PaintStruct;
static HDC hPaintDC;

/* Mouse messages carry signed 16-bit positions: negative left of and above the client area. */
static void PointSet(LPARAM lParam)
{
    Point.x = (short)LOWORD(lParam);
    Point.y = (short)HIWORD(lParam);
}

static POINT DragPoint(void)
{
    return IconDragPoint(Point, nXBorder, nYBorder, nYCaption, nYMenu);
}

/* The hit test of a press and of a double-click. It searches with the selection i itself as its
   counter, on purpose: every press changes the selection, and one that hits nothing leaves
   i = ICON_COUNT, which clears it (the next paint shows no icon highlighted). A hit sets bCapture
   for the drag a press begins; the double-click, which begins none, clears it again. */
static BOOL HitTest(void)
{
    i = IconHitTest(rIcon, ICON_COUNT, Point);
    if (i < ICON_COUNT)
        bCapture = 1;
    return i < ICON_COUNT;
}

static void ToolInfoFill(HWND hWnd, int k)
{
    ToolInfo.cbSize = TTTOOLINFOA_V1_SIZE;
    ToolInfo.uFlags = TTF_CENTERTIP;
    ToolInfo.hwnd = hWnd;
    ToolInfo.uId = k;
    ToolInfo.rect = rIcon[k];
    ToolInfo.hinst = NULL;
    ToolInfo.lpszText = cVideoTitle[k];
}

void ToolTipCreate(HWND hWnd)
{
    hToolTip = CreateWindowExA(0, TOOLTIPS_CLASSA, NULL, TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, hWnd, NULL, hGlobalInstance, NULL);
}

/* Wine's ImageList_ReplaceIcon copies the icon from its resource again first, some forty server
   round trips an icon; the icon's own picture and mask, added as they are, make the same image
   and mask in a quarter of the time. ImageList_Add clears the picture where the mask is set,
   where an icon's picture is black already. */
int IconListAppend(HIMAGELIST hList, HICON hIconK)
{
    ICONINFO IconInfo;
    int k;
    if (!GetIconInfo(hIconK, &IconInfo))
        return -1;
    /* a monochrome icon keeps picture and mask in one bitmap: only ReplaceIcon takes it apart */
    if (IconInfo.hbmColor)
        k = ImageList_Add(hList, IconInfo.hbmColor, IconInfo.hbmMask);
    else
        k = ImageList_ReplaceIcon(hList, ICON_APPEND, hIconK);
    if (IconInfo.hbmColor)
        DeleteObject(IconInfo.hbmColor);
    DeleteObject(IconInfo.hbmMask);
    return k;
}

void IconListCreate(HWND)
{
    int k;
    /* one main window per run: its creation is the start of the strip's life */
    for (k = 0; k < ICON_COUNT; k++)
        rIcon[k] = rIconStart[k];
    i = ICON_NONE;
    bCapture = 0;

    hIcon = ImageList_Create(ICON_SIZE, ICON_SIZE, ILC_MASK, ICON_COUNT, ICON_LIST_GROWTH);
    for (k = 0; k < ICON_COUNT; k++) {
        /* at the list's size, not the system's: LoadIconA gives SM_CXICON, 40 at 120 DPI, and
           the list would keep the top left 32 by 32 of the icon stretched to 40 */
        HICON hIconK = (HICON)LoadImageA(hGlobalInstance, MAKEINTRESOURCEA(IDI_VIDEO0 + k), IMAGE_ICON, ICON_SIZE,
                                         ICON_SIZE, LR_DEFAULTCOLOR);
        IconListAppend(hIcon, hIconK);
        DestroyIcon(hIconK);
    }
}

void ToolTipToolsAdd(HWND hWnd)
{
    int k;
    for (k = 0; k < ICON_COUNT; k++) {
        ToolInfoFill(hWnd, k);
        SendMessageA(hToolTip, TTM_ADDTOOLA, 0, (LPARAM)&ToolInfo);
    }
}

void IconListDestroy(void)
{
    ImageList_Destroy(hIcon);
    hIcon = NULL;
}

LRESULT IconStripPaint(HWND hWnd, UINT Message, WPARAM wParam, LPARAM lParam)
{
    int q;
    hPaintDC = BeginPaint(hWnd, &PaintStruct);
    for (q = 0; q < ICON_COUNT; q++)
        ImageList_Draw(hIcon, q, hPaintDC, rIcon[q].left, rIcon[q].top, q == i ? ILD_SELECTED : ILD_NORMAL);
    EndPaint(hWnd, &PaintStruct);
    return DefWindowProcA(hWnd, Message, wParam, lParam);
}

void IconStripButtonDown(HWND hWnd, LPARAM lParam)
{
    POINT pWindow;
    PointSet(lParam);
    if (!HitTest())
        return;
    SetCapture(hWnd);
    bCapture = 1;
    pHotSpot.x = Point.x - rIcon[i].left;
    pHotSpot.y = Point.y - rIcon[i].top;
    ImageList_BeginDrag(hIcon, i, pHotSpot.x, pHotSpot.y);
    pWindow = DragPoint();
    ImageList_DragEnter(hWnd, pWindow.x, pWindow.y);
}

void IconStripDoubleClick(HWND hWnd, LPARAM lParam)
{
    PointSet(lParam);
    if (!HitTest())
        return;
    /* set by the hit test: a double-click drags nothing */
    bCapture = 0;
    AnimateClipStart(hWnd, i);
}

void IconStripMouseMove(HWND, LPARAM lParam)
{
    POINT pWindow;
    if (bCapture) {
        PointSet(lParam);
        pWindow = DragPoint();
        ImageList_DragMove(pWindow.x, pWindow.y);
    }
    SendMessageA(hToolTip, TTM_RELAYEVENT, 0, (LPARAM)&Msg);
}

void IconStripButtonUp(HWND hWnd, LPARAM lParam)
{
    PointSet(lParam);
    if (bCapture) {
        bCapture = 0;
        /* the image hides itself only while the drag lasts: ended first, it would stay
           painted wherever it was, over the caption or the menu bar too */
        ImageList_DragLeave(hWnd);
        ImageList_EndDrag();
        ReleaseCapture();
        if (i >= 0 && i < ICON_COUNT) {
            rIcon[i].left = Point.x - pHotSpot.x;
            rIcon[i].top = Point.y - pHotSpot.y;
            rIcon[i].right = rIcon[i].left + ICON_SIZE;
            rIcon[i].bottom = rIcon[i].top + ICON_SIZE;
            ToolInfoFill(hWnd, i);
            SendMessageA(hToolTip, TTM_NEWTOOLRECTA, 0, (LPARAM)&ToolInfo);
        }
    }
    InvalidateRect(hWnd, NULL, TRUE);
}

/* Another window took the mouse: the release will never come here, so the drag ends now and
   the icon stays where it was. Our own SetCapture/ReleaseCapture also arrive here, harmlessly. */
void IconStripCaptureChanged(HWND hWnd, LPARAM lParam)
{
    if (!bCapture || (HWND)lParam == hWnd)
        return;
    bCapture = 0;
    ImageList_DragLeave(hWnd);
    ImageList_EndDrag();
    InvalidateRect(hWnd, NULL, TRUE);
}
