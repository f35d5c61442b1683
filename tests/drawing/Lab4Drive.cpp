/*
 * Helpers that drive a modal dialog from a test and observe it through its menu marks, its pixels
 * and the GDI objects made meanwhile. Pixels pass from a Canvas, whose DWORDs carry blue in the
 * low byte, into a Shot of COLORREFs with red there, and back by the reverse swap. The GDI watch
 * redirects import slots once per process, then a flag decides whether the wrappers record. Its
 * lists are shared by successive watches and emptied when one is armed, so results stay readable
 * after the watch ends.
 */
#include "Lab4Drive.h"

#include <cstdio>
#include <cstring>

bool Lab4::Open(const std::function<void(HWND)> &drive, DWORD timeoutMs)
{
    return RunModal([&] { SendMessageA(hWnd, WM_COMMAND, CM_LAB4, 0); },
                    [&](HWND hDlg) {
                        drive(hDlg);
                        // The drive may have ended the dialog already; EndDialog hides the window
                        // before it is destroyed, so both checks are needed to avoid closing it
                        // twice.
                        if (IsWindow(hDlg) && IsWindowVisible(hDlg))
                            SendMessageA(hDlg, WM_CLOSE, 0, 0);
                    },
                    timeoutMs);
}

void TimerStop(HWND hDlg)
{
    KillTimer(hDlg, IDT_DRAW);
}

void Tick(HWND hDlg, int n)
{
    for (int k = 0; k < n; k++)
        SendMessageA(hDlg, WM_TIMER, IDT_DRAW, 0);
}

// Replays the generator on its own copy of qwFrom, 24 numbers at a time, until it meets the live
// qwRandom: after two ticks the third comparison matches and 2 is returned. A state that is not a
// whole number of ticks ahead within the limit gives -1.
int TicksSince(unsigned long long qwFrom)
{
    for (int nTicks = 0; nTicks < 100000; nTicks++) {
        if (qwFrom == qwRandom)
            return nTicks;
        for (int k = 0; k < 24; k++)
            LongRandom(&qwFrom);
    }
    return -1;
}

void PumpPast(DWORD ms)
{
    PumpFor(ms);
    PumpFor(0);
}

UINT ItemState(HWND hDlg, int nPopup, int nPos)
{
    return GetMenuState(GetSubMenu(GetMenu(hDlg), nPopup), nPos, MF_BYPOSITION);
}

bool ItemChecked(HWND hDlg, int nPopup, int nPos)
{
    return (ItemState(hDlg, nPopup, nPos) & MF_CHECKED) != 0;
}

bool ItemRadio(HWND hDlg, int nPopup, int nPos)
{
    MENUITEMINFOA mii = {};
    mii.cbSize = sizeof mii;
    mii.fMask = MIIM_FTYPE | MIIM_STATE;
    GetMenuItemInfoA(GetSubMenu(GetMenu(hDlg), nPopup), nPos, TRUE, &mii);
    return (mii.fType & MFT_RADIOCHECK) && (mii.fState & MFS_CHECKED);
}

int CheckedPosition(HWND hDlg, int nPopup)
{
    int nFound = -1;
    // The first mark stores its position and a second turns it into -2, which further marks leave
    // alone: marks at 1 and 4 give -1, 1, -2.
    for (int k = 0; k < GetMenuItemCount(GetSubMenu(GetMenu(hDlg), nPopup)); k++)
        if (ItemChecked(hDlg, nPopup, k))
            nFound = nFound == -1 ? k : -2;
    return nFound;
}

void Command(HWND hDlg, int nCommand)
{
    SendMessageA(hDlg, WM_COMMAND, nCommand, 0);
}

void ToolbarPress(HWND hDlg, int q)
{
    HWND hToolBar = GetDlgItem(hDlg, IDC_LAB4_TOOLBAR);
    RECT r;
    SendMessageA(hToolBar, TB_GETITEMRECT, q, (LPARAM)&r);
    LPARAM lPos = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SendMessageA(hToolBar, WM_LBUTTONDOWN, MK_LBUTTON, lPos);
    SendMessageA(hToolBar, WM_LBUTTONUP, 0, lPos);
}

RECT MaximisedPlace()
{
    RECT r;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0);
    // A work area of (0, 0, 1024, 768) with a frame of 4 becomes (-4, -4, 1028, 772).
    InflateRect(&r, GetSystemMetrics(SM_CXSIZEFRAME), GetSystemMetrics(SM_CYSIZEFRAME));
    return r;
}

FIGURES NextFigures(HWND hDlg, unsigned long long qwState)
{
    RECT r = ClientRect(hDlg);
    FIGURES f;
    FiguresChoose(&qwState, r.right, r.bottom - nYTBar - nYSBar, &f);
    return f;
}

static void DibToShot(const Canvas &c, Shot &shot)
{
    shot.nWidth = c.cx;
    shot.nHeight = c.cy;
    shot.px.resize((size_t)shot.nWidth * shot.nHeight);
    for (int y = 0; y < c.cy; y++)
        for (int x = 0; x < c.cx; x++) {
            // 0x00FF8000 in the DIB is red 255, green 128, blue 0 and becomes the COLORREF
            // 0x000080FF.
            DWORD p = c.At(x, y);
            shot.px[(size_t)y * c.cx + x] = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        }
}

static void ShotToDib(const Shot &shot, DWORD *p)
{
    for (size_t k = 0; k < shot.px.size(); k++)
        p[k] = (GetRValue(shot.px[k]) << 16) | (GetGValue(shot.px[k]) << 8) | GetBValue(shot.px[k]);
}

Shot ShotTake(HWND hWnd)
{
    RECT r = ClientRect(hWnd);
    Canvas c(r.right, r.bottom);
    FromClient(c, hWnd);
    Shot shot;
    DibToShot(c, shot);
    return shot;
}

Shot ScreenTake(const RECT &r)
{
    Canvas c(r.right - r.left, r.bottom - r.top);
    FromScreen(c, r.left, r.top);
    Shot shot;
    DibToShot(c, shot);
    return shot;
}

Shot ShotRender(const Shot &from, const std::function<void(HDC)> &draw)
{
    Canvas c(from.nWidth, from.nHeight);
    ShotToDib(from, c.pBits);
    draw(c.hdc);
    // GDI may batch drawing calls; the flush completes them before the bits are read directly from
    // memory.
    GdiFlush();
    Shot shot;
    DibToShot(c, shot);
    return shot;
}

void ShotPut(HWND hWnd, const Shot &shot)
{
    Canvas c(shot.nWidth, shot.nHeight);
    ShotToDib(shot, c.pBits);
    HDC hWindow = GetDC(hWnd);
    BitBlt(hWindow, 0, 0, shot.nWidth, shot.nHeight, c.hdc, 0, 0, SRCCOPY);
    GdiFlush();
    ReleaseDC(hWnd, hWindow);
}

std::string ShotSave(const Shot &shot, const std::string &cName)
{
    CreateDirectoryA("..\\artifacts", NULL);
    CreateDirectoryA("..\\artifacts\\drawing", NULL);
    std::string cPath = "..\\artifacts\\drawing\\" + cName + ".bmp";
    BITMAPFILEHEADER bf = {};
    BITMAPINFOHEADER bh = DibInfo32(shot.nWidth, shot.nHeight).bmiHeader;
    std::vector<DWORD> bits(shot.px.size());
    ShotToDib(shot, bits.data());
    bf.bfType = 0x4D42;
    // 14 + 40 = 54 bytes of headers; rows of 32-bit pixels need no padding, so a 10 x 10 shot
    // makes a file of 454 bytes.
    bf.bfOffBits = sizeof bf + sizeof bh;
    bf.bfSize = bf.bfOffBits + (DWORD)(bits.size() * 4);
    FILE *f = fopen(cPath.c_str(), "wb");
    if (!f)
        return "";
    fwrite(&bf, sizeof bf, 1, f);
    fwrite(&bh, sizeof bh, 1, f);
    fwrite(bits.data(), 4, bits.size(), f);
    fclose(f);
    return cPath;
}

// Both shots must have the same size, as the bounds come from a alone. With a height of 730 and
// bands of 28 and 16, rows 28 to 713 are compared.
BandDiff BandChanges(const Shot &a, const Shot &b, HRGN hInside)
{
    BandDiff d;
    for (int y = nYTBar; y < a.nHeight - nYSBar; y++)
        for (int x = 0; x < a.nWidth; x++)
            if (a.At(x, y) != b.At(x, y))
                (PtInRegion(hInside, x, y) ? d.nInside : d.nOutside)++;
    return d;
}

// ---- The watch on GDI objects ----

namespace {

bool bArmed;

HBRUSH(WINAPI *RealSolidBrush)(COLORREF);
HBRUSH(WINAPI *RealHatchBrush)(int, COLORREF);
HPEN(WINAPI *RealPen)(int, int, COLORREF);
HRGN(WINAPI *RealEllipticRgn)(int, int, int, int);
HRGN(WINAPI *RealPolygonRgn)(const POINT *, int, int);
HENHMETAFILE(WINAPI *RealCloseEnhMetaFile)(HDC);

// The description is read at once because the handle may be deleted before the test looks. Regions
// keep only their handle, with lb and lp zeroed.
void Note(Made::Kind kind, HGDIOBJ h)
{
    if (!bArmed || !h)
        return;
    Made m = {};
    m.kind = kind;
    m.h = h;
    if (kind == Made::BRUSH)
        GetObjectA(h, sizeof m.lb, &m.lb);
    if (kind == Made::PEN)
        GetObjectA(h, sizeof m.lp, &m.lp);
    GdiWatch::made().push_back(m);
}

HBRUSH WINAPI WatchSolidBrush(COLORREF cr)
{
    HBRUSH h = RealSolidBrush(cr);
    Note(Made::BRUSH, h);
    return h;
}

HBRUSH WINAPI WatchHatchBrush(int nStyle, COLORREF cr)
{
    HBRUSH h = RealHatchBrush(nStyle, cr);
    Note(Made::BRUSH, h);
    return h;
}

HPEN WINAPI WatchPen(int nStyle, int nWidth, COLORREF cr)
{
    HPEN h = RealPen(nStyle, nWidth, cr);
    Note(Made::PEN, h);
    return h;
}

HRGN WINAPI WatchEllipticRgn(int l, int t, int r, int b)
{
    HRGN h = RealEllipticRgn(l, t, r, b);
    Note(Made::REGION, h);
    return h;
}

HRGN WINAPI WatchPolygonRgn(const POINT *p, int n, int nMode)
{
    HRGN h = RealPolygonRgn(p, n, nMode);
    Note(Made::REGION, h);
    return h;
}

HENHMETAFILE WINAPI WatchCloseEnhMetaFile(HDC hdc)
{
    HENHMETAFILE h = RealCloseEnhMetaFile(hdc);
    if (bArmed && h) {
        // The copy lives in memory and outlasts the program's deletion of its own handle, which is
        // kept only to test whether it was deleted.
        GdiWatch::pictures().push_back(CopyEnhMetaFileA(h, NULL));
        GdiWatch::closed().push_back(h);
    }
    return h;
}

template <typename F> void Hook(const char *cFunc, F &real, F watch)
{
    void **pSlot = ImportSlot("gdi32.dll", cFunc);
    if (!pSlot) {
        ADD_FAILURE() << cFunc << " is not imported from gdi32.dll";
        return;
    }
    DWORD dwOld;
    VirtualProtect(pSlot, sizeof *pSlot, PAGE_READWRITE, &dwOld);
    // The old address is saved before the slot changes, since the wrapper calls through it as soon
    // as the slot points there.
    real = reinterpret_cast<F>(*pSlot);
    *pSlot = reinterpret_cast<void *>(watch);
    VirtualProtect(pSlot, sizeof *pSlot, dwOld, &dwOld);
}

void HookAll()
{
    // Hooking twice would save a wrapper as the real function and make it call itself without end.
    static bool bHooked;
    if (bHooked)
        return;
    bHooked = true;
    Hook("CreateSolidBrush", RealSolidBrush, WatchSolidBrush);
    Hook("CreateHatchBrush", RealHatchBrush, WatchHatchBrush);
    Hook("CreatePen", RealPen, WatchPen);
    Hook("CreateEllipticRgn", RealEllipticRgn, WatchEllipticRgn);
    Hook("CreatePolygonRgn", RealPolygonRgn, WatchPolygonRgn);
    Hook("CloseEnhMetaFile", RealCloseEnhMetaFile, WatchCloseEnhMetaFile);
}

} // namespace

std::vector<Made> &GdiWatch::made()
{
    static std::vector<Made> made;
    return made;
}

std::vector<HENHMETAFILE> &GdiWatch::pictures()
{
    static std::vector<HENHMETAFILE> pictures;
    return pictures;
}

std::vector<HENHMETAFILE> &GdiWatch::closed()
{
    static std::vector<HENHMETAFILE> closed;
    return closed;
}

GdiWatch::GdiWatch()
{
    closed().clear();
    HookAll();
    made().clear();
    // The watch owns these copies and frees them only here, so a test may use one after its watch
    // is gone.
    for (HENHMETAFILE h : pictures())
        DeleteEnhMetaFile(h);
    pictures().clear();
    bArmed = true;
}

GdiWatch::~GdiWatch()
{
    // The flag is shared, so watches must not overlap: the end of one would disarm the other.
    bArmed = false;
}

std::vector<Made> GdiWatch::Of(Made::Kind kind) const
{
    std::vector<Made> found;
    for (const Made &m : made())
        if (m.kind == kind)
            found.push_back(m);
    return found;
}

// The returned pointers lead into storage, which must outlive them and not be resized.
std::vector<const ENHMETARECORD *> PictureRecords(HENHMETAFILE hPicture, std::vector<BYTE> &storage)
{
    std::vector<const ENHMETARECORD *> records;
    UINT nSize = GetEnhMetaFileBits(hPicture, 0, NULL);
    storage.resize(nSize);
    GetEnhMetaFileBits(hPicture, nSize, storage.data());
    for (UINT nAt = 0; nAt + sizeof(EMR) <= nSize;) {
        const auto *pRec = reinterpret_cast<const ENHMETARECORD *>(storage.data() + nAt);
        // Each record gives its own length; a length of 0 would keep the loop at the same place
        // for ever, so a record shorter than its header ends the walk.
        if (pRec->nSize < sizeof(EMR))
            break;
        records.push_back(pRec);
        nAt += pRec->nSize;
    }
    return records;
}

int RecordCount(HENHMETAFILE hPicture, DWORD iType)
{
    std::vector<BYTE> storage;
    int n = 0;
    for (const ENHMETARECORD *pRec : PictureRecords(hPicture, storage))
        if (pRec->iType == iType)
            n++;
    return n;
}
