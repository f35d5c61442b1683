#include <string.h>
#include "drawing/drawing.h"
#include "drawing/lab4.h"
#include "drawing/DrawingCalc.h"

/* State of the dialog. hSetRgn, hMeta, hMetaKept and MetaRect outlive an opening; the rest is
   set again on every WM_INITDIALOG. */
static HDC hDC;
static RECT Rect;
static HWND hToolBar;
static TBBUTTON pButtons[LAB4_BUTTONS];
static HMENU hMetaMenu, hBrushMenu, hPenMenu;
static WHEEL Wheel;
static int PenMod, BrushMod;
static int Ring, Poly, PolyStart;
static POINT Points[POINTS_SLOTS];
static int nPoints;
static int PlayMeta;
static HRGN hSetRgn;
static HDC hMeta;
static HENHMETAFILE hMetaKept; /* what a stopped recording left for "Проиграть" */
static RECT MetaRect;

/* ---- Regions ---- */

static void ClipRemove(void)
{
    SelectClipRgn(hDC, NULL);
    if (hMeta)
        SelectClipRgn(hMeta, NULL);
}

static void RegionDelete(void)
{
    if (hSetRgn)
        DeleteObject(hSetRgn);
    hSetRgn = NULL;
}

static void ClipCircle(void)
{
    Ring = 1;
    Poly = 0;
    PolyStart = 0;
    ClipRemove();
    RegionDelete();
    RECT rCircle = CircleBox(&Rect);
    hSetRgn = CreateEllipticRgn(rCircle.left, rCircle.top, rCircle.right, rCircle.bottom);
    if (hSetRgn) {
        SelectObject(hDC, hSetRgn);
        if (hMeta)
            SelectObject(hMeta, hSetRgn);
    }
}

static void ClipPolygonStart(void)
{
    Poly = 1;
    Ring = 0;
    PolyStart = 1;
    nPoints = 0;
    ClipRemove();
    RegionDelete();
}

static void ClipNone(HWND hDlg)
{
    Ring = 0;
    Poly = 0;
    PolyStart = 0;
    /* the old region stays on the surface while the box is open */
    MessageBoxA(hDlg, LAB4_HOCKEY_TEXT, LAB4_HOCKEY_CAPTION, MB_OK | MB_ICONINFORMATION);
    ClipRemove();
    RegionDelete();
}

static void PolygonPoint(HWND hDlg, LPARAM lParam)
{
    if (!PolyStart)
        return;
    if (!PolygonPointAdd(Points, &nPoints, lParam))
        MessageBoxA(hDlg, LAB4_TOO_MANY_POINTS, LAB4_ERROR_CAPTION, MB_OK | MB_ICONERROR);
}

static void PolygonClose(HWND hDlg)
{
    if (!PolyStart)
        return;
    PolyStart = 0;
    RegionDelete();
    hSetRgn = PolygonRegion(Points, nPoints);
    if (!hSetRgn)
        MessageBoxA(hDlg, LAB4_NOT_A_POLYGON, LAB4_ERROR_CAPTION, MB_OK | MB_ICONERROR);
    else
        SelectObject(hDC, hSetRgn);
}

/* ---- Fill, line and the recording ---- */

static void FillChoose(int nCommand)
{
    CheckMenuRadioItem(hBrushMenu, 0, POS_FILL_LAST, nCommand - CM_FILL_SOLID, MF_BYPOSITION);
    /* the hatched items follow HS_HORIZONTAL (0) .. HS_DIAGCROSS (5) in the platform's order,
       and "Сплошное" before them gives -1 */
    BrushMod = nCommand - CM_FILL_HORIZONTAL;
}

static void LineChoose(int nCommand)
{
    CheckMenuRadioItem(hPenMenu, 0, POS_LINE_LAST, nCommand - CM_LINE_SOLID, MF_BYPOSITION);
    PenMod = nCommand - CM_LINE_SOLID;
}

static BOOL MetaItemChecked(int nPos)
{
    return GetMenuState(hMetaMenu, nPos, MF_BYPOSITION) == MF_CHECKED;
}

static void MetaItemCheck(int nPos, UINT uCheck)
{
    CheckMenuItem(hMetaMenu, nPos, MF_BYPOSITION | uCheck);
}

static void MetaDiscard(void)
{
    if (hMeta)
        DeleteEnhMetaFile(CloseEnhMetaFile(hMeta));
    hMeta = NULL;
    if (hMetaKept)
        DeleteEnhMetaFile(hMetaKept);
    hMetaKept = NULL;
}

static void MetaRecord(void)
{
    if (!MetaItemChecked(POS_META_RECORD)) {
        MetaItemCheck(POS_META_RECORD, MF_CHECKED);
        MetaItemCheck(POS_META_PLAY, MF_UNCHECKED);
        MetaDiscard();
        hMeta = CreateEnhMetaFileA(hDC, NULL, NULL, LAB4_META_DESCRIPTION);
        PlayMeta = 0;
    } else {
        /* stopped: no more figures go in, what is there stays for "Проиграть" */
        MetaItemCheck(POS_META_RECORD, MF_UNCHECKED);
        if (hMeta) {
            if (hMetaKept)
                DeleteEnhMetaFile(hMetaKept);
            hMetaKept = CloseEnhMetaFile(hMeta);
            hMeta = NULL;
        }
    }
}

static void MetaPlay(void)
{
    if (!MetaItemChecked(POS_META_PLAY)) {
        MetaItemCheck(POS_META_PLAY, MF_CHECKED);
        MetaItemCheck(POS_META_RECORD, MF_UNCHECKED);
        MetaRect = PlaybackRect(&Rect);
        HENHMETAFILE hPicture = hMetaKept;
        hMetaKept = NULL;
        if (hMeta) {
            if (hPicture)
                DeleteEnhMetaFile(hPicture);
            hPicture = CloseEnhMetaFile(hMeta);
            hMeta = NULL;
        }
        PlayMeta = hPicture ? PlayEnhMetaFile(hDC, hPicture, &MetaRect) : 0;
        if (hPicture)
            DeleteEnhMetaFile(hPicture);
    } else {
        MetaItemCheck(POS_META_PLAY, MF_UNCHECKED);
        PlayMeta = 0;
    }
}

/* ---- The tick ---- */

/* Onto the screen, then into the recording if one is open; a brush or pen not made is not selected */
static void SelectBoth(HGDIOBJ hObject)
{
    if (!hObject)
        return;
    SelectObject(hDC, hObject);
    if (hMeta)
        SelectObject(hMeta, hObject);
}

static void FiguresStep(void)
{
    FIGURES Fig;
    FiguresChoose(&qwRandom, Rect.right, Rect.bottom - nYTBar - nYSBar, &Fig);
    HBRUSH hBrush =
        BrushMod == FILL_SOLID_MOD ? CreateSolidBrush(Fig.crBrush) : CreateHatchBrush(BrushMod, Fig.crBrush);
    SelectBoth(hBrush);
    HPEN hPen = CreatePen(PenMod, 0, Fig.crPen);
    SelectBoth(hPen);

    /* the recording gets each figure where the screen does: "Проиграть" stretches the bounds of
       what was drawn over the playback rectangle */
    const int *r = Fig.pRect, *p = Fig.pPie, *q = Fig.pRound;
    Rectangle(hDC, r[0], r[1], r[2], r[3]);
    if (hMeta)
        Rectangle(hMeta, r[0], r[1], r[2], r[3]);
    Pie(hDC, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
    if (hMeta)
        Pie(hMeta, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
    RoundRect(hDC, q[0], q[1], q[2], q[3], q[4], q[5]);
    if (hMeta)
        RoundRect(hMeta, q[0], q[1], q[2], q[3], q[4], q[5]);

    SelectBoth(GetStockObject(WHITE_BRUSH));
    SelectBoth(GetStockObject(BLACK_PEN));
    if (hBrush)
        DeleteObject(hBrush);
    if (hPen)
        DeleteObject(hPen);
}

static void Lab4Tick(void)
{
    if (PlayMeta)
        return;
    if (!PolyStart)
        FiguresStep();
    SelectObject(hDC, GetStockObject(NULL_PEN));
    SelectObject(hDC, GetStockObject(WHITE_BRUSH));
    /* the status band is never clipped */
    if (Ring || Poly)
        SelectClipRgn(hDC, NULL);
    Rectangle(hDC, Rect.left, Rect.bottom - nYSBar, Rect.right, Rect.bottom);
    SelectObject(hDC, GetStockObject(BLACK_PEN));
    /* both radial points equal: the whole ellipse and one radius, a wheel with a spoke */
    int nLeft = Rect.left + Wheel.nDiff;
    int xSpoke = nLeft + Wheel.nXDiff, ySpoke = Rect.bottom - nYSBar + Wheel.nYDiff;
    Pie(hDC, nLeft, Rect.bottom - WHEEL_TOP, nLeft + WHEEL_WIDTH, Rect.bottom - WHEEL_BOTTOM, xSpoke, ySpoke, xSpoke,
        ySpoke);
    if ((Ring || Poly) && hSetRgn)
        SelectObject(hDC, hSetRgn);
    WheelMove(&Wheel, &Rect);
}

/* ---- Opening, layout, closing ---- */

/* Wine's modal loop shows a dialog with SW_SHOWNORMAL once its queue first runs empty, which
   restores the dialog WM_INITDIALOG maximised; a user restores it only through a system
   command. So from the opening to the first system command or the close, a restore is Wine's
   and is undone, once. Windows sends no such restore: there the watch just ends. Every message
   the watch follows comes through here. */
static void MaxWatch(HWND hDlg, UINT Message, WPARAM wParam)
{
    static int bMaxWatch; /* a restore now is the dialog manager's, not the user's */
    switch (Message) {
    case WM_INITDIALOG: bMaxWatch = 1; break;
    case WM_SIZE:
        if (wParam == SIZE_RESTORED && bMaxWatch) {
            bMaxWatch = 0;
            PostMessageA(hDlg, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        }
        break;
    case WM_SYSCOMMAND:
    case WM_CLOSE: bMaxWatch = 0; break;
    }
}

static void ToolbarCreate(HWND hDlg)
{
    for (int q = 0; q < LAB4_BUTTONS; q++) {
        memset(&pButtons[q], 0, sizeof pButtons[q]);
        pButtons[q].iBitmap = q;
        pButtons[q].idCommand = CM_CLIP_CIRCLE + q;
        pButtons[q].fsState = TBSTATE_ENABLED;
        pButtons[q].fsStyle = TBSTYLE_BUTTON;
    }
    hToolBar = CreateToolbarEx(hDlg, LAB4_TOOLBAR_STYLE, IDC_LAB4_TOOLBAR, LAB4_BUTTONS, hGlobalInstance, IDB_TOOLBAR,
                               pButtons, LAB4_BUTTONS, LAB4_BUTTON_WIDTH, LAB4_BUTTON_HEIGHT, LAB4_STRIP_WIDTH,
                               LAB4_BUTTON_HEIGHT, sizeof(TBBUTTON));
}

static void Lab4Open(HWND hDlg)
{
    ShowWindow(hDlg, SW_SHOWMAXIMIZED);
    GetClientRect(hDlg, &Rect);
    hDC = GetDC(hDlg);
    WheelStart(&Wheel);
    SetTimer(hDlg, IDT_DRAW, DRAW_PERIOD, NULL);
    PenMod = PS_SOLID;
    BrushMod = FILL_SOLID_MOD;
    HMENU hMenu = GetMenu(hDlg);
    hMetaMenu = GetSubMenu(hMenu, POS_META_MENU);
    hBrushMenu = GetSubMenu(hMenu, POS_FILL_MENU);
    hPenMenu = GetSubMenu(hMenu, POS_LINE_MENU);
    CheckMenuRadioItem(hPenMenu, 0, POS_LINE_LAST, 0, MF_BYPOSITION);
    CheckMenuRadioItem(hBrushMenu, 0, POS_FILL_LAST, 0, MF_BYPOSITION);
    ToolbarCreate(hDlg);
    Ring = 0;
    Poly = 0;
    PolyStart = 0;
    memset(Points, 0, sizeof Points);
    nPoints = 0;
    PlayMeta = 0;
    MaxWatch(hDlg, WM_INITDIALOG, 0);
}

static void Lab4Size(HWND hDlg, WPARAM wParam, LPARAM lParam)
{
    GetClientRect(hDlg, &Rect);
    SendDlgItemMessageA(hDlg, IDC_LAB4_STATUS, WM_SIZE, wParam, lParam);
    /* Wine's status bar does not repaint itself after it grows */
    InvalidateRect(GetDlgItem(hDlg, IDC_LAB4_STATUS), NULL, TRUE);
    if (hToolBar)
        SendMessageA(hToolBar, WM_SIZE, wParam, lParam);
    MaxWatch(hDlg, WM_SIZE, wParam);
}

/* Wine counts the menu bar of a popup window into its frame and maximises the dialog with its
   caption above the screen; Windows leaves only the sizing frame off each edge of the work area.
   These values speak of the primary monitor, as the system's own do. */
static void Lab4MaxInfo(MINMAXINFO *pInfo)
{
    MONITORINFO mi;
    mi.cbSize = sizeof mi;
    POINT pOrigin = {0, 0};
    if (!GetMonitorInfoA(MonitorFromPoint(pOrigin, MONITOR_DEFAULTTOPRIMARY), &mi))
        return;
    RECT rMax = MaximisedRect(&mi.rcWork, GetSystemMetrics(SM_CXSIZEFRAME), GetSystemMetrics(SM_CYSIZEFRAME));
    pInfo->ptMaxPosition.x = rMax.left;
    pInfo->ptMaxPosition.y = rMax.top;
    pInfo->ptMaxSize.x = rMax.right - rMax.left;
    pInfo->ptMaxSize.y = rMax.bottom - rMax.top;
}

static void Lab4Close(HWND hDlg)
{
    MaxWatch(hDlg, WM_CLOSE, 0);
    KillTimer(hDlg, IDT_DRAW);
    ReleaseDC(hDlg, hDC);
    hDC = NULL;
    /* the screen's clip went with its DC; a recording that goes on into the next opening must not
       keep the circle (the only clip it is given), or it plays back figures the screen drew
       everywhere cut to it */
    if (Ring && hMeta)
        SelectClipRgn(hMeta, NULL);
    if (hToolBar)
        DestroyWindow(hToolBar);
    hToolBar = NULL;
    RegionDelete();
    EndDialog(hDlg, 0);
}

static void Lab4Command(HWND hDlg, int nCommand)
{
    /* a table, one line a command, aligned by hand */
    // clang-format off
    switch (nCommand) {
    case CM_LAB4_END:        Lab4Close(hDlg); break;
    case CM_META_PLAY:       MetaPlay(); break;
    case CM_META_RECORD:     MetaRecord(); break;
    case CM_FILL_SOLID:
    case CM_FILL_HORIZONTAL:
    case CM_FILL_VERTICAL:
    case CM_FILL_FDIAGONAL:
    case CM_FILL_BDIAGONAL:
    case CM_FILL_CROSS:
    case CM_FILL_DIAGCROSS:  FillChoose(nCommand); break;
    case CM_LINE_SOLID:
    case CM_LINE_DASH:
    case CM_LINE_DOT:
    case CM_LINE_DASHDOT:
    case CM_LINE_DASHDOTDOT: LineChoose(nCommand); break;
    case CM_CLIP_CIRCLE:     ClipCircle(); break;
    case CM_CLIP_POLYGON:    ClipPolygonStart(); break;
    case CM_CLIP_NONE:       ClipNone(hDlg); break;
    }
    // clang-format on
}

INT_PTR CALLBACK lab4(HWND hDlg, UINT Message, WPARAM wParam, LPARAM lParam)
{
    /* a table, one line a message, aligned by hand */
    // clang-format off
    switch (Message) {
    case WM_INITDIALOG:    Lab4Open(hDlg); return TRUE;
    case WM_SIZE:          Lab4Size(hDlg, wParam, lParam); return FALSE;
    case WM_GETMINMAXINFO: Lab4MaxInfo((MINMAXINFO *)lParam); return TRUE;
    case WM_TIMER:         Lab4Tick(); return TRUE;
    case WM_LBUTTONDOWN:   PolygonPoint(hDlg, lParam); return TRUE;
    case WM_RBUTTONDOWN:   PolygonClose(hDlg); return TRUE;
    case WM_COMMAND:       Lab4Command(hDlg, LOWORD(wParam)); return TRUE;
    case WM_CLOSE:         Lab4Close(hDlg); return TRUE;
    case WM_SYSCOMMAND:    MaxWatch(hDlg, Message, wParam); return FALSE;
    }
    // clang-format on
    return FALSE;
}
