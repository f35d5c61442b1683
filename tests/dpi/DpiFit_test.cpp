// Every window of the program as this prefix's DPI makes it: each text measured in its own
// control's font must fit the room the control gives it, and every picture must be whole. The
// walk also does what a user does: it opens every menu from the keyboard and reads each popup
// off the screen, steps every field through its up-down to its ends and reads what the field
// shows there, and restores, narrows, widens and maximises the drawing dialog.
// DpiFit_test.sh runs this process once per DPI, each in a prefix of its own, and prints one
// table of the windows by DPI from the "[fit]" lines it prints.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <map>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "TestSupport.h"
#include "SheetDrive.h"
#include "Quorrel.h"
#include "basket/BasketCalc.h"
#include "drawing/DrawingCalc.h"
#include "menus/MenuLab.h"
#include "workbench/IconStrip.h"
#include "workbench/AnimatePanel.h"

namespace {

int Dpi()
{
    HDC hdc = GetDC(NULL);
    int n = GetDeviceCaps(hdc, LOGPIXELSY);
    ReleaseDC(NULL, hdc);
    return n;
}

std::string Quoted(const std::string &c)
{
    return "\"" + c + "\"";
}

std::string SizeText(int cx, int cy)
{
    return std::to_string(cx) + "x" + std::to_string(cy);
}

// What one window showed cut: a line for each text or picture that is not whole; and what is
// told but not judged (a control's edge beyond its window that shows nothing cut).
struct Findings {
    std::vector<std::string> cuts, notes;
    void Cut(const std::string &cWhat, int cxNeed, int cyNeed, int cxHave, int cyHave)
    {
        cuts.push_back(cWhat + " needs " + SizeText(cxNeed, cyNeed) + ", has " + SizeText(cxHave, cyHave));
    }
};

// One row of the table: the window's verdict at this DPI, as the driver collects it.
void Report(const std::string &cWindow, const Findings &f)
{
    std::string cVerdict = f.cuts.empty() ? "ok" : std::to_string(f.cuts.size()) + " cut";
    if (!f.notes.empty())
        cVerdict += " +" + std::to_string(f.notes.size()) + " note";
    std::printf("[fit] %s\t%s\n", cWindow.c_str(), cVerdict.c_str());
    for (const std::string &c : f.cuts)
        std::printf("[fit-cut] %s\t%s\n", cWindow.c_str(), c.c_str());
    for (const std::string &c : f.notes)
        std::printf("[fit-note] %s\t%s\n", cWindow.c_str(), c.c_str());
    std::fflush(stdout);
    std::string cAll;
    for (const std::string &c : f.cuts)
        cAll += "\n  " + c;
    EXPECT_TRUE(f.cuts.empty()) << cWindow << " at " << Dpi() << " DPI:" << cAll;
}

HFONT FontOf(HWND h)
{
    HFONT hFont = (HFONT)SendMessageA(h, WM_GETFONT, 0, 0);
    return hFont ? hFont : (HFONT)GetStockObject(SYSTEM_FONT);
}

// The size DrawTextA gives cText in hFont: on one line, or broken into lines cxRoom wide.
SIZE TextNeed(HWND h, HFONT hFont, const std::string &cText, UINT uFormat, int cxRoom)
{
    HDC hdc = GetDC(h);
    HGDIOBJ hOld = SelectObject(hdc, hFont);
    RECT r = {0, 0, cxRoom, 0};
    DrawTextA(hdc, cText.c_str(), (int)cText.size(), &r, DT_CALCRECT | uFormat);
    SelectObject(hdc, hOld);
    ReleaseDC(h, hdc);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

TEXTMETRICA MetricsOf(HWND h, HFONT hFont)
{
    HDC hdc = GetDC(h);
    HGDIOBJ hOld = SelectObject(hdc, hFont);
    TEXTMETRICA tm = {};
    GetTextMetricsA(hdc, &tm);
    SelectObject(hdc, hOld);
    ReleaseDC(h, hdc);
    return tm;
}

void TextIn(Findings &f, HWND h, const std::string &cWhat, const std::string &cText, UINT uFormat, const RECT &rRoom)
{
    if (cText.empty())
        return;
    int cx = rRoom.right - rRoom.left, cy = rRoom.bottom - rRoom.top;
    SIZE need = TextNeed(h, FontOf(h), cText, uFormat, cx);
    if (need.cx > cx || need.cy > cy)
        f.Cut(cWhat + " " + Quoted(cText), need.cx, need.cy, cx, cy);
}

std::string Lower(std::string c)
{
    for (char &ch : c)
        ch = (char)tolower((unsigned char)ch);
    return c;
}

// The up-down control among hEdit's siblings whose buddy it is.
HWND UpDownOf(HWND hEdit)
{
    for (HWND h = GetWindow(GetParent(hEdit), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        if (Lower(ClassOf(h)) == "msctls_updown32" && (HWND)SendMessageA(h, UDM_GETBUDDY, 0, 0) == hEdit)
            return h;
    return NULL;
}

void StaticCheck(Findings &f, HWND h, LONG lStyle)
{
    std::string cText = WindowText(h);
    switch (lStyle & SS_TYPEMASK) {
    case SS_LEFT:
    case SS_CENTER:
    case SS_RIGHT:
        TextIn(f, h, "label", cText, DT_WORDBREAK | DT_EXPANDTABS | (lStyle & SS_NOPREFIX ? DT_NOPREFIX : 0),
               ClientRect(h));
        break;
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP:
        TextIn(f, h, "label", cText, DT_SINGLELINE | DT_EXPANDTABS | (lStyle & SS_NOPREFIX ? DT_NOPREFIX : 0),
               ClientRect(h));
        break;
    case SS_BITMAP: {
        HBITMAP hBitmap = (HBITMAP)SendMessageA(h, STM_GETIMAGE, IMAGE_BITMAP, 0);
        BITMAP bm = {};
        if (hBitmap && GetObjectA(hBitmap, sizeof bm, &bm)) {
            RECT r = ClientRect(h);
            if (r.right < bm.bmWidth || r.bottom < bm.bmHeight)
                f.Cut("picture " + std::to_string(GetDlgCtrlID(h)), bm.bmWidth, bm.bmHeight, r.right, r.bottom);
        }
        break;
    }
    case SS_ICON: {
        HICON hIcon = (HICON)SendMessageA(h, STM_GETICON, 0, 0);
        ICONINFO ii = {};
        BITMAP bm = {};
        if (hIcon && GetIconInfo(hIcon, &ii)) {
            GetObjectA(ii.hbmMask, sizeof bm, &bm);
            int cy = ii.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
            RECT r = ClientRect(h);
            if (r.right < bm.bmWidth || r.bottom < cy)
                f.Cut("icon", bm.bmWidth, cy, r.right, r.bottom);
            if (ii.hbmColor)
                DeleteObject(ii.hbmColor);
            DeleteObject(ii.hbmMask);
        }
        break;
    }
    }
}

// A single-line edit shows its text in its formatting rectangle, within its client area. Of a
// field stepped by an up-down, the widest value of the up-down's range must fit as well: the
// user reaches every one of them.
void EditCheck(Findings &f, HWND h)
{
    RECT rFormat, rClient = ClientRect(h), r;
    SendMessageA(h, EM_GETRECT, 0, (LPARAM)&rFormat);
    IntersectRect(&r, &rFormat, &rClient);
    TextIn(f, h, "field", WindowText(h), DT_SINGLELINE | DT_NOPREFIX, r);
    HWND hSpin = UpDownOf(h);
    if (!hSpin || !(GetWindowLongA(hSpin, GWL_STYLE) & UDS_SETBUDDYINT))
        return;
    int nLow = 0, nHigh = 0;
    SendMessageA(hSpin, UDM_GETRANGE32, (WPARAM)&nLow, (LPARAM)&nHigh);
    if (nLow > nHigh)
        std::swap(nLow, nHigh);
    std::string cWidest;
    SIZE widest = {0, 0};
    for (int n = nLow; n <= nHigh; n++) {
        std::string c = std::to_string(n);
        SIZE s = TextNeed(h, FontOf(h), c, DT_SINGLELINE | DT_NOPREFIX, 0);
        if (s.cx > widest.cx)
            widest = s, cWidest = c;
    }
    if (widest.cx > r.right - r.left || widest.cy > r.bottom - r.top)
        f.Cut("field's widest value " + Quoted(cWidest), widest.cx, widest.cy, r.right - r.left, r.bottom - r.top);
}

// The room a button gives its text: a push button's face inside its 3-D edge; a check box's
// or radio button's right of its box and a character's gap; a group box's caption in its top
// line, indented. Under Wine a check box's text starts 18 pixels in at 96 DPI and 27 at 144,
// a group box's 9 and 10: these rooms are no larger.
void ButtonCheck(Findings &f, HWND h, LONG lStyle)
{
    std::string cText = WindowText(h);
    RECT r = ClientRect(h);
    UINT uFormat = DT_SINGLELINE;
    switch (lStyle & BS_TYPEMASK) {
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON:
        InflateRect(&r, -GetSystemMetrics(SM_CXEDGE), -GetSystemMetrics(SM_CYEDGE));
        TextIn(f, h, "button", cText, uFormat, r);
        break;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
    case BS_3STATE:
    case BS_AUTO3STATE:
        r.left += GetSystemMetrics(SM_CXMENUCHECK) + MetricsOf(h, FontOf(h)).tmAveCharWidth;
        TextIn(f, h, "check box", cText, uFormat, r);
        break;
    case BS_GROUPBOX: {
        TEXTMETRICA tm = MetricsOf(h, FontOf(h));
        r.left += tm.tmAveCharWidth * 3 / 2;
        r.right -= tm.tmAveCharWidth * 3 / 2;
        r.bottom = r.top + tm.tmHeight;
        TextIn(f, h, "group box", cText, uFormat, r);
        break;
    }
    }
}

// A combo box shows the chosen entry in its face, any entry can be chosen; its list shows
// them all on lines of its own width.
void ComboCheck(Findings &f, HWND h)
{
    COMBOBOXINFO cbi = {};
    cbi.cbSize = sizeof cbi;
    if (!GetComboBoxInfo(h, &cbi))
        return;
    int nCount = (int)SendMessageA(h, CB_GETCOUNT, 0, 0);
    RECT rList = cbi.hwndList ? ClientRect(cbi.hwndList) : RECT{};
    for (int k = 0; k < nCount; k++) {
        char cItem[256] = "";
        SendMessageA(h, CB_GETLBTEXT, k, (LPARAM)cItem);
        TextIn(f, h, "combo box entry", cItem, DT_SINGLELINE | DT_NOPREFIX, cbi.rcItem);
        if (cbi.hwndList) {
            RECT r = {0, 0, rList.right, (LONG)SendMessageA(h, CB_GETITEMHEIGHT, 0, 0)};
            TextIn(f, h, "combo list entry", cItem, DT_SINGLELINE | DT_NOPREFIX, r);
        }
    }
}

void ListCheck(Findings &f, HWND h)
{
    int nCount = (int)SendMessageA(h, LB_GETCOUNT, 0, 0);
    RECT r = {0, 0, ClientRect(h).right, (LONG)SendMessageA(h, LB_GETITEMHEIGHT, 0, 0)};
    for (int k = 0; k < nCount; k++) {
        char cItem[256] = "";
        SendMessageA(h, LB_GETTEXT, k, (LPARAM)cItem);
        TextIn(f, h, "list entry", cItem, DT_SINGLELINE | DT_NOPREFIX, r);
    }
}

// A toolbar's buttons must lie in its window's client area and hold their pictures (the
// strip's are 16 by 15) inside their 3-D edge.
void ToolbarCheck(Findings &f, HWND h)
{
    RECT rRoom = ClientRect(GetParent(h));
    int nButtons = (int)SendMessageA(h, TB_BUTTONCOUNT, 0, 0);
    for (int k = 0; k < nButtons; k++) {
        RECT r, rIn;
        SendMessageA(h, TB_GETITEMRECT, k, (LPARAM)&r);
        MapWindowPoints(h, GetParent(h), (POINT *)&r, 2);
        IntersectRect(&rIn, &r, &rRoom);
        if (!EqualRect(&rIn, &r))
            f.cuts.push_back("toolbar button " + std::to_string(k) + " reaches out of its window");
        InflateRect(&r, -GetSystemMetrics(SM_CXEDGE), -GetSystemMetrics(SM_CYEDGE));
        if (r.right - r.left < 16 || r.bottom - r.top < 15)
            f.Cut("toolbar button " + std::to_string(k), 16, 15, r.right - r.left, r.bottom - r.top);
    }
}

// The size of clip k's frames, from the header of the file the program plays.
SIZE ClipFrame(int k)
{
    SIZE size = {0, 0};
    char cPath[32];
    std::sprintf(cPath, "file\\%d.avi", k + 1);
    FILE *file = std::fopen(cPath, "rb");
    if (!file)
        return size;
    char cHead[512];
    size_t n = std::fread(cHead, 1, sizeof cHead, file);
    std::fclose(file);
    for (size_t at = 0; at + 48 <= n; at++)
        if (!std::memcmp(cHead + at, "avih", 4)) {
            // the main header's width and height, after the chunk's size and eight DWORDs
            std::memcpy(&size.cx, cHead + at + 8 + 32, 4);
            std::memcpy(&size.cy, cHead + at + 8 + 36, 4);
            break;
        }
    return size;
}

// The animation control shows each clip centred in it: every clip's frame must lie inside
// the window's client area.
void AnimateCheck(Findings &f, HWND h)
{
    RECT rPlace = RectInParent(h), rRoom = ClientRect(GetParent(h)), rClient = ClientRect(h);
    MapWindowPoints(h, GetParent(h), (POINT *)&rClient, 2);
    for (int k = 0; k < 6; k++) {
        SIZE frame = ClipFrame(k);
        if (!frame.cx) {
            f.cuts.push_back("clip " + std::to_string(k + 1) + ": no frame size");
            continue;
        }
        RECT r = {0, 0, frame.cx, frame.cy}, rIn;
        OffsetRect(&r, (rClient.left + rClient.right - frame.cx) / 2, (rClient.top + rClient.bottom - frame.cy) / 2);
        IntersectRect(&rIn, &r, &rRoom);
        if (!EqualRect(&rIn, &r))
            f.Cut("clip " + std::to_string(k + 1) + "'s frame", frame.cx, frame.cy, rIn.right - rIn.left,
                  rIn.bottom - rIn.top);
    }
    if (rPlace.bottom > rRoom.bottom)
        f.notes.push_back("the animation control's edge lies " + std::to_string(rPlace.bottom - rRoom.bottom) +
                          " pixels below the window's client area");
}

// Every visible child of hWnd: whole inside its parent, and its text or picture whole.
void ControlsCheck(Findings &f, HWND hWnd)
{
    for (HWND h : ChildWindows(hWnd)) {
        if (!IsWindowVisible(h))
            continue;
        std::string cClass = Lower(ClassOf(h));
        LONG lStyle = GetWindowLongA(h, GWL_STYLE);
        HWND hParent = GetParent(h);
        // a combo box's own edit and list are its business
        if (Lower(ClassOf(hParent)) == "combobox")
            continue;
        RECT rPlace = RectInParent(h), rRoom = ClientRect(hParent);
        // these lay themselves along an edge, their outer border beyond it; the animation
        // control is judged by the frames it shows
        bool bOwnPlace = cClass == "toolbarwindow32" || cClass == "msctls_statusbar32" || cClass == "sysanimate32";
        if (!bOwnPlace && (rPlace.left < rRoom.left || rPlace.top < rRoom.top || rPlace.right > rRoom.right ||
                           rPlace.bottom > rRoom.bottom)) {
            std::string cText = WindowText(h);
            f.cuts.push_back(cClass + (cText.empty() ? "" : " " + Quoted(cText)) + " at " +
                             std::to_string(rPlace.left) + "," + std::to_string(rPlace.top) + " " +
                             SizeText(rPlace.right - rPlace.left, rPlace.bottom - rPlace.top) +
                             " reaches out of its window's " + SizeText(rRoom.right, rRoom.bottom));
        }
        if (cClass == "static")
            StaticCheck(f, h, lStyle);
        else if (cClass == "edit")
            EditCheck(f, h);
        else if (cClass == "button")
            ButtonCheck(f, h, lStyle);
        else if (cClass == "combobox")
            ComboCheck(f, h);
        else if (cClass == "listbox")
            ListCheck(f, h);
        else if (cClass == "toolbarwindow32")
            ToolbarCheck(f, h);
        else if (cClass == "sysanimate32")
            AnimateCheck(f, h);
    }
}

// The items of a menu bar, each in the menu font on its own place of the bar.
void MenuBarCheck(Findings &f, HWND hWnd)
{
    HMENU hMenu = GetMenu(hWnd);
    NONCLIENTMETRICSA ncm = {};
    ncm.cbSize = sizeof ncm;
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0);
    HFONT hFont = CreateFontIndirectA(&ncm.lfMenuFont);
    for (int k = 0; k < GetMenuItemCount(hMenu); k++) {
        char cText[128] = "";
        GetMenuStringA(hMenu, k, cText, sizeof cText, MF_BYPOSITION);
        RECT r;
        if (!cText[0] || !GetMenuItemRect(hWnd, hMenu, k, &r))
            continue;
        SIZE need = TextNeed(hWnd, hFont, cText, DT_SINGLELINE, 0);
        if (need.cx > r.right - r.left || need.cy > r.bottom - r.top)
            f.Cut(std::string("menu item ") + Quoted(cText), need.cx, need.cy, r.right - r.left, r.bottom - r.top);
    }
    DeleteObject(hFont);
}

// The window and all it holds; its boxes are measured apart.
Findings WindowCheck(HWND hWnd)
{
    Findings f;
    ControlsCheck(f, hWnd);
    if (GetMenu(hWnd))
        MenuBarCheck(f, hWnd);
    return f;
}

// The box that open() shows, measured and closed with its button; cWhat names what shows it.
void BoxCheck(Findings &f, const std::string &cWhat, const std::function<void()> &open)
{
    bool bSeen = RunModal(
        open,
        [&](HWND hBox) {
            Findings fBox = WindowCheck(hBox);
            for (const std::string &c : fBox.cuts)
                f.cuts.push_back("box " + Quoted(ReadMessageBox(hBox).text) + ": " + c);
            for (const std::string &c : fBox.notes)
                f.notes.push_back("box " + Quoted(ReadMessageBox(hBox).text) + ": " + c);
            CloseMessageBox(hBox);
        },
        5000);
    if (!bSeen)
        f.cuts.push_back(cWhat + " showed no box");
}

void Command(HWND hWnd, int id, int nCode = 0)
{
    SendMessageA(hWnd, WM_COMMAND, MAKEWPARAM(id, nCode), (LPARAM)GetDlgItem(hWnd, id));
}

// A window's picture for the eye, as build/artifacts/dpi/NAME-DPI.bmp.
void Keep(HWND hWnd, const char *cName)
{
    RECT r;
    GetWindowRect(hWnd, &r);
    Canvas c(r.right - r.left, r.bottom - r.top);
    FromWindow(c, hWnd);
    GdiFlush();
    CreateDirectoryA("..\\artifacts", NULL);
    CreateDirectoryA("..\\artifacts\\dpi", NULL);
    std::string cPath = "..\\artifacts\\dpi\\" + std::string(cName) + "-" + std::to_string(Dpi()) + ".bmp";
    BITMAPFILEHEADER bf = {};
    BITMAPINFOHEADER bh = DibInfo32(c.cx, c.cy).bmiHeader;
    bf.bfType = 0x4D42;
    bf.bfOffBits = sizeof bf + sizeof bh;
    bf.bfSize = bf.bfOffBits + c.cx * c.cy * 4;
    FILE *file = std::fopen(cPath.c_str(), "wb");
    if (!file)
        return;
    std::fwrite(&bf, sizeof bf, 1, file);
    std::fwrite(&bh, sizeof bh, 1, file);
    // opaque: readers take the fourth byte of a 32-bit pixel for its alpha
    for (int k = 0; k < c.cx * c.cy; k++)
        c.pBits[k] |= 0xFF000000;
    std::fwrite(c.pBits, 4, (size_t)c.cx * c.cy, file);
    std::fclose(file);
}

// ---- What the screen shows ----

DWORD Rgb(COLORREF cr)
{
    return (DWORD)GetRValue(cr) << 16 | (DWORD)GetGValue(cr) << 8 | GetBValue(cr);
}

// The colour most pixels of r have: the background there.
DWORD Background(const Canvas &c, const RECT &r)
{
    std::map<DWORD, int> n;
    DWORD dwBest = 0;
    int nBest = 0;
    for (int y = r.top; y < r.bottom; y++)
        for (int x = r.left; x < r.right; x++)
            if (++n[c.At(x, y)] > nBest)
                nBest = n[c.At(x, y)], dwBest = c.At(x, y);
    return dwBest;
}

// The pixels of r that are not its background, as a mask over their bounding box.
struct Ink {
    RECT box = {0, 0, 0, 0};
    std::vector<bool> mask;
    int cx() const { return box.right - box.left; }
    int cy() const { return box.bottom - box.top; }
    bool Same(const Ink &o) const { return cx() == o.cx() && cy() == o.cy() && mask == o.mask; }
};

Ink InkIn(const Canvas &c, const RECT &r, DWORD dwBack)
{
    Ink ink;
    RECT b = {r.right, r.bottom, r.left, r.top};
    for (int y = r.top; y < r.bottom; y++)
        for (int x = r.left; x < r.right; x++)
            if (c.At(x, y) != dwBack) {
                b.left = std::min(b.left, (LONG)x), b.right = std::max(b.right, (LONG)x + 1);
                b.top = std::min(b.top, (LONG)y), b.bottom = std::max(b.bottom, (LONG)y + 1);
            }
    if (b.left >= b.right)
        return ink;
    ink.box = b;
    for (int y = b.top; y < b.bottom; y++)
        for (int x = b.left; x < b.right; x++)
            ink.mask.push_back(c.At(x, y) != dwBack);
    return ink;
}

// r without the frames drawn along its edges: an outer ring of one colour all round. Wine's
// edit draws its WS_BORDER inside its client area, and its format rectangle takes that in.
RECT FramesOff(const Canvas &c, RECT r)
{
    while (r.right - r.left > 2 && r.bottom - r.top > 2) {
        DWORD dw = c.At(r.left, r.top);
        bool bRing = true;
        for (int x = r.left; x < r.right && bRing; x++)
            bRing = c.At(x, r.top) == dw && c.At(x, r.bottom - 1) == dw;
        for (int y = r.top; y < r.bottom && bRing; y++)
            bRing = c.At(r.left, y) == dw && c.At(r.right - 1, y) == dw;
        if (!bRing)
            break;
        InflateRect(&r, -1, -1);
    }
    return r;
}

std::string InkSize(const Ink &ink)
{
    return SizeText(ink.cx(), ink.cy());
}

// What a control shows of cText on the screen, against cText drawn in the control's font on the
// background the control shows: the same ink, or the text is not whole there. A field the user
// stepped has the focus, whose caret and selection would cover the text: the user's next click
// elsewhere takes them away, and so does this (a dialog given the focus hands it back to the
// control that had it).
void ShownWhole(Findings &f, HWND h, const std::string &cWhat, const std::string &cText)
{
    if (GetFocus() == h)
        SetFocus(NULL);
    UpdateWindow(h);
    RECT rc = ClientRect(h);
    Canvas shown(rc.right, rc.bottom);
    FromClient(shown, h);
    RECT rRoom = FramesOff(shown, rc);
    if (Lower(ClassOf(h)) == "edit") {
        RECT rFormat;
        SendMessageA(h, EM_GETRECT, 0, (LPARAM)&rFormat);
        IntersectRect(&rRoom, &rRoom, &rFormat);
    }
    DWORD dwBack = Background(shown, rRoom);
    Ink seen = InkIn(shown, rRoom, dwBack);

    HFONT hFont = FontOf(h);
    SIZE need = TextNeed(h, hFont, cText, DT_SINGLELINE | DT_NOPREFIX, 0);
    Canvas drawn(need.cx + 8, need.cy + 8);
    RECT rAll = {0, 0, drawn.cx, drawn.cy};
    HBRUSH hBrush = CreateSolidBrush(RGB(dwBack >> 16, (dwBack >> 8) & 0xFF, dwBack & 0xFF));
    FillRect(drawn.hdc, &rAll, hBrush);
    DeleteObject(hBrush);
    HGDIOBJ hOld = SelectObject(drawn.hdc, hFont);
    SetTextColor(drawn.hdc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkMode(drawn.hdc, TRANSPARENT);
    TextOutA(drawn.hdc, 4, 4, cText.c_str(), (int)cText.size());
    SelectObject(drawn.hdc, hOld);
    GdiFlush();
    Ink want = InkIn(drawn, rAll, dwBack);
    if (!seen.Same(want))
        f.cuts.push_back(cWhat + " " + Quoted(cText) + " shows " + InkSize(seen) + " of ink at " +
                         std::to_string(seen.box.left) + "," + std::to_string(seen.box.top) + ", whole it is " +
                         InkSize(want));
}

// ---- Fields stepped as the user steps them ----

// A click on an up-down's arrow, as the mouse gives it: the upper half steps up.
void SpinClick(HWND hSpin, bool bUp)
{
    RECT r = ClientRect(hSpin);
    LPARAM lAt = MAKELPARAM(r.right / 2, bUp ? r.bottom / 4 : r.bottom * 3 / 4);
    SendMessageA(hSpin, WM_LBUTTONDOWN, MK_LBUTTON, lAt);
    SendMessageA(hSpin, WM_LBUTTONUP, 0, lAt);
}

int SpinPos(HWND hSpin)
{
    return (int)SendMessageA(hSpin, UDM_GETPOS32, 0, 0);
}

// Digits typed into a field over its whole text, as the keyboard gives them.
void TypeInto(HWND hEdit, const std::string &cTyped)
{
    SetFocus(hEdit);
    SendMessageA(hEdit, EM_SETSEL, 0, -1);
    for (char c : cTyped)
        SendMessageA(hEdit, WM_CHAR, (BYTE)c, 0);
}

// Clicks the up-down's arrow until its field stands at nEnd (a click more than the range has
// steps, at most), then judges what the field shows there.
void StepToEnd(Findings &f, HWND hSpin, bool bUp, int nEnd)
{
    HWND hEdit = (HWND)SendMessageA(hSpin, UDM_GETBUDDY, 0, 0);
    int nLow = 0, nHigh = 0;
    SendMessageA(hSpin, UDM_GETRANGE32, (WPARAM)&nLow, (LPARAM)&nHigh);
    std::string cField = "the field of up-down " + std::to_string(GetDlgCtrlID(hSpin)), cEnd = std::to_string(nEnd);
    for (int k = 0; k <= std::abs(nHigh - nLow) + 1 && SpinPos(hSpin) != nEnd; k++)
        SpinClick(hSpin, bUp);
    PumpFor(0);
    if (SpinPos(hSpin) != nEnd || WindowText(hEdit) != cEnd) {
        f.cuts.push_back(cField + " stepped " + (bUp ? "up" : "down") + " stands at " + std::to_string(SpinPos(hSpin)) +
                         " reading " + Quoted(WindowText(hEdit)) + ", not at " + cEnd);
        return;
    }
    RECT rFormat, rClient = ClientRect(hEdit), r;
    SendMessageA(hEdit, EM_GETRECT, 0, (LPARAM)&rFormat);
    IntersectRect(&r, &rFormat, &rClient);
    TextIn(f, hEdit, cField, cEnd, DT_SINGLELINE | DT_NOPREFIX, r);
    ShownWhole(f, hEdit, cField, cEnd);
}

// The trackbar moved with the arrow keys until it stands at nEnd; the label it writes is judged.
void SlideToEnd(Findings &f, HWND hTrack, bool bUp, int nEnd, HWND hLabel)
{
    int nLow = (int)SendMessageA(hTrack, TBM_GETRANGEMIN, 0, 0),
        nHigh = (int)SendMessageA(hTrack, TBM_GETRANGEMAX, 0, 0);
    UINT vk = bUp ? VK_RIGHT : VK_LEFT;
    for (int k = 0; k <= nHigh - nLow + 1 && SendMessageA(hTrack, TBM_GETPOS, 0, 0) != nEnd; k++) {
        SendMessageA(hTrack, WM_KEYDOWN, vk, 1);
        SendMessageA(hTrack, WM_KEYUP, vk, 0xC0000001);
    }
    PumpFor(0);
    if (SendMessageA(hTrack, TBM_GETPOS, 0, 0) != nEnd) {
        f.cuts.push_back("the trackbar stands at " + std::to_string(SendMessageA(hTrack, TBM_GETPOS, 0, 0)) +
                         ", not at " + std::to_string(nEnd));
        return;
    }
    StaticCheck(f, hLabel, GetWindowLongA(hLabel, GWL_STYLE));
    ShownWhole(f, hLabel, "label", WindowText(hLabel));
}

// ---- Menus as the user opens them: from the keyboard, one key at a time ----

struct Popup {
    HWND hWnd;
    HMENU hMenu;
};

std::vector<Popup> PopupsShown()
{
    std::vector<Popup> shown;
    for (HWND h : ThreadWindows(GetCurrentThreadId()))
        if (IsWindowVisible(h) && ClassOf(h) == "#32768")
            shown.push_back({h, (HMENU)SendMessageA(h, MN_GETHMENU, 0, 0)});
    return shown;
}

int Highlighted(HMENU hMenu)
{
    for (int k = 0; k < GetMenuItemCount(hMenu); k++)
        if (GetMenuState(hMenu, k, MF_BYPOSITION) & MF_HILITE)
            return k;
    return -1;
}

// The menus open now, from hRoot (a menu bar; NULL: the popup shown that no other shown popup
// opened) down, each the popup of the item highlighted in the one before, with their windows
// (NULL for the bar).
struct Chain {
    std::vector<HMENU> menus;
    std::vector<HWND> windows;
};

Chain ChainFrom(HMENU hRoot)
{
    std::vector<Popup> shown = PopupsShown();
    Chain c;
    if (hRoot) {
        c.menus.push_back(hRoot);
        c.windows.push_back(NULL);
    } else {
        for (const Popup &p : shown) {
            bool bOpened = false;
            for (const Popup &q : shown)
                for (int k = 0; k < GetMenuItemCount(q.hMenu); k++)
                    bOpened = bOpened || GetSubMenu(q.hMenu, k) == p.hMenu;
            if (!bOpened) {
                c.menus.push_back(p.hMenu);
                c.windows.push_back(p.hWnd);
                break;
            }
        }
    }
    while (!c.menus.empty()) {
        int h = Highlighted(c.menus.back());
        HMENU hSub = h >= 0 ? GetSubMenu(c.menus.back(), h) : NULL;
        auto it = std::find_if(shown.begin(), shown.end(), [&](const Popup &p) { return hSub && p.hMenu == hSub; });
        if (it == shown.end())
            break;
        c.menus.push_back(it->hMenu);
        c.windows.push_back(it->hWnd);
    }
    return c;
}

void PostKey(HWND h, UINT vk)
{
    PostMessageA(h, WM_KEYDOWN, vk, 1);
    PostMessageA(h, WM_KEYUP, vk, 0xC0000001);
}

// Enter as a menu takes it: it acts on the character, which translating the key would give
// behind any key posted after it.
void PostEnter(HWND h)
{
    PostMessageA(h, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageA(h, WM_CHAR, '\r', 1);
    PostMessageA(h, WM_KEYUP, VK_RETURN, 0xC0000001);
}

std::string ItemText(HMENU hMenu, int k)
{
    char cText[256] = "";
    GetMenuStringA(hMenu, k, cText, sizeof cText, MF_BYPOSITION);
    return cText;
}

// A popup as the screen shows it: every item inside the popup's window; each text item's ink
// inside its item with a clear row above and below it and a clear column at its right end (a
// text cut by its item's edge runs into it); a picture item's picture whole and as high as
// the menu bar; a check picture a solid square filling the check mark's place.
void PopupCheck(Findings &f, HWND hPopup, HMENU hMenu, int cyBar)
{
    RECT rWindow = WindowRect(hPopup);
    Canvas c(rWindow.right - rWindow.left, rWindow.bottom - rWindow.top);
    FromWindow(c, hPopup);
    RECT rClient = ClientRect(hPopup);
    MapWindowPoints(hPopup, NULL, (POINT *)&rClient, 2);
    OffsetRect(&rClient, -rWindow.left, -rWindow.top);
    for (int k = 0; k < GetMenuItemCount(hMenu); k++) {
        MENUITEMINFOA mii = {};
        mii.cbSize = sizeof mii;
        mii.fMask = MIIM_FTYPE | MIIM_BITMAP | MIIM_CHECKMARKS | MIIM_STATE;
        GetMenuItemInfoA(hMenu, k, TRUE, &mii);
        std::string cText = ItemText(hMenu, k);
        RECT r, rIn;
        if (!GetMenuItemRect(hPopup, hMenu, k, &r)) {
            f.cuts.push_back("item " + std::to_string(k) + " has no place");
            continue;
        }
        OffsetRect(&r, -rWindow.left, -rWindow.top);
        bool bPicture = (mii.fType & MFT_BITMAP) && (UINT_PTR)mii.hbmpItem > (UINT_PTR)HBMMENU_POPUP_MINIMIZE;
        std::string cItem = bPicture ? "picture item " + std::to_string(k) : "item " + Quoted(cText);
        IntersectRect(&rIn, &r, &rClient);
        if (!EqualRect(&rIn, &r)) {
            f.cuts.push_back(cItem + " reaches out of its menu's window");
            continue;
        }
        if (mii.fType & MFT_SEPARATOR)
            continue;
        if (bPicture) {
            BITMAP bm = {};
            GetObjectA(mii.hbmpItem, sizeof bm, &bm);
            BITMAPINFO bi = DibInfo32(bm.bmWidth, bm.bmHeight);
            std::vector<DWORD> bits((size_t)bm.bmWidth * bm.bmHeight);
            HDC hdc = CreateCompatibleDC(NULL);
            GetDIBits(hdc, mii.hbmpItem, 0, bm.bmHeight, bits.data(), &bi, DIB_RGB_COLORS);
            DeleteDC(hdc);
            bool bFound = false;
            for (int y = r.top; y + bm.bmHeight <= r.bottom && !bFound; y++)
                for (int x = r.left; x + bm.bmWidth <= r.right && !bFound; x++) {
                    bool bSame = true;
                    for (int v = 0; v < bm.bmHeight && bSame; v++)
                        for (int u = 0; u < bm.bmWidth && bSame; u++)
                            bSame = c.At(x + u, y + v) == (bits[(size_t)v * bm.bmWidth + u] & 0xFFFFFF);
                    bFound = bSame;
                }
            if (!bFound)
                f.Cut(cItem + "'s picture, not shown whole,", bm.bmWidth, bm.bmHeight, r.right - r.left,
                      r.bottom - r.top);
            if (bm.bmHeight != cyBar)
                f.cuts.push_back(cItem + "'s picture is " + std::to_string(bm.bmHeight) +
                                 " pixels high, the menu bar " + std::to_string(cyBar));
        } else if (!cText.empty()) {
            Ink ink = InkIn(c, r, Background(c, r));
            if (!ink.cx())
                f.cuts.push_back(cItem + " shows nothing");
            else if (ink.box.top <= r.top || ink.box.bottom >= r.bottom || ink.box.right >= r.right)
                f.cuts.push_back(cItem + "'s ink " + InkSize(ink) + " at " + std::to_string(ink.box.left - r.left) +
                                 "," + std::to_string(ink.box.top - r.top) + " runs into its edge, in " +
                                 SizeText(r.right - r.left, r.bottom - r.top));
        }
        HBITMAP hCheck = mii.fState & MFS_CHECKED ? mii.hbmpChecked : mii.hbmpUnchecked;
        if (hCheck) {
            // a solid picture: its colour, and where the item shows it
            HDC hdc = CreateCompatibleDC(NULL);
            HGDIOBJ hOld = SelectObject(hdc, hCheck);
            DWORD dwColour = Rgb(GetPixel(hdc, 0, 0));
            SelectObject(hdc, hOld);
            DeleteDC(hdc);
            RECT b = {r.right, r.bottom, r.left, r.top};
            int nOf = 0;
            for (int y = r.top; y < r.bottom; y++)
                for (int x = r.left; x < r.right; x++)
                    if (c.At(x, y) == dwColour) {
                        nOf++;
                        b.left = std::min(b.left, (LONG)x), b.right = std::max(b.right, (LONG)x + 1);
                        b.top = std::min(b.top, (LONG)y), b.bottom = std::max(b.bottom, (LONG)y + 1);
                    }
            int cx = GetSystemMetrics(SM_CXMENUCHECK), cy = GetSystemMetrics(SM_CYMENUCHECK);
            int cxShown = std::max(0L, b.right - b.left), cyShown = std::max(0L, b.bottom - b.top);
            if (cxShown != cx || cyShown != cy || nOf != cx * cy)
                f.cuts.push_back(cItem + "'s check picture shows " + std::to_string(nOf) +
                                 " pixels of its colour over " + SizeText(cxShown, cyShown) +
                                 ", the check mark's place is " + SizeText(cx, cy));
        }
    }
}

// What one walk through a menu does: reach the popup at path (the positions of the items
// whose popups lead there), then read it into a row of the table, and keep its picture as
// cKeep, or choose item nChoose of it.
struct MenuStep {
    std::vector<int> path;
    std::string cRow, cKeep;
    int nChoose = -1;
};

struct MenuWalk {
    HWND hOwner = NULL;
    HMENU hRoot = NULL;
    int cyBar = 0;
    std::vector<MenuStep> steps;
    size_t nNext = 0;
    DWORD dwStart = 0;
    std::string cStuck;
    std::vector<std::pair<std::string, Findings>> rows;
};

MenuWalk *pWalk;

// One key a tick, from what is open now: a timer's message comes only once the keys posted
// before it have been taken, so each tick sees what the last key did.
void CALLBACK MenuWalkTick(HWND, UINT, UINT_PTR, DWORD)
{
    MenuWalk &w = *pWalk;
    if (HIWORD(GetQueueStatus(QS_POSTMESSAGE)))
        return;
    Chain c = ChainFrom(w.hRoot);
    HWND hKeys = c.windows.empty() || !c.windows.back() ? w.hOwner : c.windows.back();
    if (GetTickCount() - w.dwStart > 15000) {
        if (w.cStuck.empty())
            w.cStuck = w.nNext < w.steps.size() ? "did not reach " + w.steps[w.nNext].cRow : "did not close";
        EndMenu();
        return;
    }
    if (w.nNext == w.steps.size()) {
        PostKey(hKeys, VK_ESCAPE);
        return;
    }
    if (c.menus.empty() || (w.hRoot && Highlighted(w.hRoot) < 0))
        return;
    const MenuStep &s = w.steps[w.nNext];
    size_t d = c.menus.size() - 1, i = 0;
    while (i < d && i < s.path.size() && Highlighted(c.menus[i]) == s.path[i])
        i++;
    // a popup off the way, or past its end, is open
    if (i < d) {
        PostKey(hKeys, VK_ESCAPE);
        return;
    }
    bool bBar = !c.windows[d];
    int h = Highlighted(c.menus[d]);
    int nTarget = d < s.path.size() ? s.path[d] : s.nChoose;
    if (d < s.path.size() || s.cRow.empty()) {
        if (h != nTarget)
            PostKey(hKeys, h < nTarget ? (bBar ? VK_RIGHT : VK_DOWN) : (bBar ? VK_LEFT : VK_UP));
        else if (d < s.path.size())
            PostKey(hKeys, bBar ? VK_DOWN : VK_RIGHT);
        else {
            PostEnter(hKeys);
            w.nNext++;
        }
        return;
    }
    Findings f;
    PopupCheck(f, c.windows[d], c.menus[d], w.cyBar);
    w.rows.push_back({s.cRow, f});
    Keep(c.windows[d], s.cKeep.c_str());
    w.nNext++;
}

// A step that reads the popup at path of the menu bar hBar into the row named after the items
// on the way.
MenuStep ReadStep(HMENU hBar, const std::vector<int> &path, const std::string &cOf, const char *cKeep,
                  const std::string &cState = "")
{
    std::string c = cOf.empty() ? "menu" : "menu of " + cOf;
    HMENU h = hBar;
    for (int k : path) {
        c += (h == hBar ? " " : " > ") + ItemText(h, k);
        h = GetSubMenu(h, k);
    }
    return MenuStep{path, c + cState, cKeep};
}

// Runs open() (a menu's modal loop: F10, Alt+Space, a right click), walking it through steps.
MenuWalk WalkMenu(HWND hOwner, HMENU hRoot, std::vector<MenuStep> steps, const std::function<void()> &open)
{
    // the pointer away from every menu, so that no item is highlighted under it
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    MenuWalk w;
    w.hOwner = hOwner;
    w.hRoot = hRoot;
    MENUBARINFO mbi = {};
    mbi.cbSize = sizeof mbi;
    GetMenuBarInfo(hOwner, OBJID_MENU, 0, &mbi);
    w.cyBar = mbi.rcBar.bottom - mbi.rcBar.top;
    w.steps = std::move(steps);
    w.dwStart = GetTickCount();
    pWalk = &w;
    UINT_PTR idTimer = SetTimer(NULL, 0, 20, MenuWalkTick);
    open();
    KillTimer(NULL, idTimer);
    pWalk = nullptr;
    // the command chosen, and any key posted after the menu had closed
    PumpFor(0);
    if (w.cStuck.empty() && w.nNext < w.steps.size())
        w.cStuck = "closed before " + w.steps[w.nNext].cRow;
    return w;
}

// ---- The drawing dialog as the user resizes it ----

// Counts the drawing dialog's ticks as its modal loop takes them.
int nTicks;
HWND hTicking;
LRESULT CALLBACK TickCount(int nCode, WPARAM wParam, LPARAM lParam)
{
    const MSG *p = (const MSG *)lParam;
    if (nCode == HC_ACTION && wParam == PM_REMOVE && p->hwnd == hTicking && p->message == WM_TIMER &&
        p->wParam == IDT_DRAW)
        nTicks++;
    return CallNextHookEx(NULL, nCode, wParam, lParam);
}

// After a new size: the toolbar along the top and the status bar along the bottom, each as wide
// as the client area (their borders just off its edges); then the band a tick paints: the bottom
// rows white across the whole width but for the wheel, once they have been painted over in red,
// so that only a tick after the new size can make them white again (a band painted where the
// client area ended before leaves red at the new bottom or the new right end).
void ResizedCheck(Findings &f, HWND hDlg)
{
    f = WindowCheck(hDlg);
    RECT rc = ClientRect(hDlg);
    int cxBorder = GetSystemMetrics(SM_CXBORDER), cyBorder = GetSystemMetrics(SM_CYBORDER);
    struct {
        int id;
        const char *cName;
        bool bBottom;
    } bars[] = {{IDC_LAB4_TOOLBAR, "toolbar", false}, {IDC_LAB4_STATUS, "status bar", true}};
    for (auto &b : bars) {
        HWND h = GetDlgItem(hDlg, b.id);
        RECT r = h ? RectInParent(h) : RECT{};
        bool bAlong =
            b.bBottom ? r.bottom >= rc.bottom && r.bottom <= rc.bottom + cyBorder : r.top <= 0 && r.top >= -cyBorder;
        if (!h || !IsWindowVisible(h) || r.left > 0 || r.left < -cxBorder || r.right < rc.right ||
            r.right > rc.right + cxBorder || !bAlong)
            f.cuts.push_back(std::string(b.cName) + " at " + std::to_string(r.left) + "," + std::to_string(r.top) +
                             " " + SizeText(r.right - r.left, r.bottom - r.top) + " in a client area of " +
                             SizeText(rc.right, rc.bottom));
    }
    HDC hdc = GetDC(hDlg);
    HBRUSH hRed = CreateSolidBrush(RGB(255, 0, 0));
    RECT rBand = {0, rc.bottom - nYSBar, rc.right, rc.bottom};
    FillRect(hdc, &rBand, hRed);
    DeleteObject(hRed);
    ReleaseDC(hDlg, hdc);
    // a tick taken from now on has run whole when the pump has run dry
    int nFrom = nTicks;
    bool bTicked = PumpUntil([&] { return nTicks > nFrom; }, 5000);
    Canvas shown(rc.right, rc.bottom);
    FromClient(shown, hDlg);
    // a rectangle drawn without a pen leaves its right and bottom edges out: the band's last row
    // and column are the status bar's
    int xLeft = rc.right, xRight = -1, nRed = 0, nOther = 0;
    for (int y = rc.bottom - nYSBar; y < rc.bottom - 1; y++)
        for (int x = 0; x < rc.right - 1; x++) {
            DWORD dw = shown.At(x, y);
            nRed += dw == 0xFF0000;
            if (dw != 0xFFFFFF)
                nOther++, xLeft = std::min(xLeft, x), xRight = std::max(xRight, x);
        }
    if (!bTicked)
        f.cuts.push_back("no tick came");
    // the status bar's rows above the band as it paints them itself: a bar that was not
    // repainted for its new size shows what was there before
    HWND hStatus = GetDlgItem(hDlg, IDC_LAB4_STATUS);
    RECT rStatus = hStatus ? RectInParent(hStatus) : RECT{};
    int yTop = std::max(0, (int)rStatus.top), yEnd = rc.bottom - nYSBar;
    if (hStatus && yTop < yEnd) {
        RedrawWindow(hStatus, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        GdiFlush();
        Canvas repainted(rc.right, rc.bottom);
        FromClient(repainted, hDlg);
        int nStale = 0, xStale = -1;
        for (int y = yTop; y < yEnd; y++)
            for (int x = 0; x < rc.right; x++)
                if (shown.At(x, y) != repainted.At(x, y))
                    nStale++, xStale = xStale < 0 ? x : xStale;
        if (nStale)
            f.cuts.push_back("the status bar's rows " + std::to_string(yTop) + " to " + std::to_string(yEnd - 1) +
                             " show " + std::to_string(nStale) + " pixels it does not paint, the first at x " +
                             std::to_string(xStale));
    } else if (nRed || xRight - xLeft + 1 > WHEEL_WIDTH + 1)
        f.cuts.push_back("the band over the bottom " + std::to_string(nYSBar) + " rows of " +
                         SizeText(rc.right, rc.bottom) + " has " + std::to_string(nOther) + " pixels not white (" +
                         std::to_string(nRed) + " of them the red painted over it) from x " + std::to_string(xLeft) +
                         " to " + std::to_string(xRight));
}

class Fit : public MainWindowTest {};

TEST(FitPrefix, RunsAtTheDpiItWasMadeFor)
{
    const char *c = std::getenv("VANTOREL_DPI");
    ASSERT_TRUE(c) << "VANTOREL_DPI names the DPI this prefix was set to";
    EXPECT_EQ(Dpi(), std::atoi(c)) << "the prefix's LogPixels did not take";
}

// The six icons as the strip paints them, each against its icon drawn at 32 by 32 on the
// window's background; the up-down controls, which lie over icons 0 to 2, are hidden meanwhile.
void IconsCheck(Findings &f, HWND hWnd)
{
    std::vector<HWND> hidden;
    for (HWND h : ChildWindows(hWnd))
        if (IsWindowVisible(h) && Lower(ClassOf(h)) == "msctls_updown32") {
            ShowWindow(h, SW_HIDE);
            hidden.push_back(h);
        }
    UpdateWindow(hWnd);
    PumpFor(50);
    RECT rc = ClientRect(hWnd);
    Canvas shown(rc.right, rc.bottom);
    FromClient(shown, hWnd);
    for (HWND h : hidden)
        ShowWindow(h, SW_SHOWNA);
    for (int k = 0; k < ICON_COUNT; k++) {
        Canvas want(ICON_SIZE, ICON_SIZE);
        HBRUSH hBrush = CreateSolidBrush(RGB(160, 160, 255));
        RECT r = {0, 0, ICON_SIZE, ICON_SIZE};
        FillRect(want.hdc, &r, hBrush);
        DeleteObject(hBrush);
        HICON hIcon = (HICON)LoadImageA(hGlobalInstance, MAKEINTRESOURCEA(IDI_VIDEO0 + k), IMAGE_ICON, ICON_SIZE,
                                        ICON_SIZE, LR_DEFAULTCOLOR);
        DrawIconEx(want.hdc, 0, 0, hIcon, ICON_SIZE, ICON_SIZE, 0, NULL, DI_NORMAL);
        DestroyIcon(hIcon);
        GdiFlush();
        int nDiffer = 0;
        for (int y = 0; y < ICON_SIZE; y++)
            for (int x = 0; x < ICON_SIZE; x++)
                nDiffer += shown.At(ICON_COLUMN_X + x, ICON_PITCH * k + y) != want.At(x, y);
        if (nDiffer)
            f.cuts.push_back("icon " + std::to_string(k) + ": " + std::to_string(nDiffer) + " of " +
                             std::to_string(ICON_SIZE * ICON_SIZE) + " pixels differ from the icon at 32x32");
    }
}

TEST_F(Fit, MainWindow)
{
    Keep(hWnd, "main");
    Findings f = WindowCheck(hWnd);
    IconsCheck(f, hWnd);
    Report(WindowText(hWnd), f);
}

TEST_F(Fit, MainWindowBoxes)
{
    Findings f;
    for (int id : {CM_SLAVE_GRAY, CM_SLAVE_CHECK, CM_SLAVE_DISABLE, CM_SLAVE_DEFAULT, CM_SHORTMENU})
        BoxCheck(f, "command " + std::to_string(id), [&] { Command(hWnd, id); });
    Command(hWnd, CM_ADDED_ADD);
    BoxCheck(f, "an added item", [&] { Command(hWnd, CM_ADDED_ITEM); });
    BoxCheck(f, "the system menu's added item", [&] { SendMessageA(hWnd, WM_SYSCOMMAND, CM_SYSMENU_ADDED, 0); });
    Report("boxes of " + WindowText(hWnd), f);
}

// The four rows' fields stepped through their up-downs to both ends, as the user reaches them:
// down from 0 wraps to 100, up from there to 0.
TEST_F(Fit, MainWindowFields)
{
    Findings f;
    for (int q = 0; q < PARAM_ROW_COUNT; q++)
        StepToEnd(f, GetDlgItem(hWnd, IDC_PARAM_SPIN0 + q), false, PARAM_MAX);
    Keep(hWnd, "main-fields");
    for (int q = 0; q < PARAM_ROW_COUNT; q++)
        StepToEnd(f, GetDlgItem(hWnd, IDC_PARAM_SPIN0 + q), true, PARAM_MIN);
    Report(WindowText(hWnd) + ", fields at their ends", f);
}

int PositionOf(HMENU hMenu, UINT id)
{
    for (int k = 0; k < GetMenuItemCount(hMenu); k++)
        if (GetMenuItemID(hMenu, k) == id)
            return k;
    return -1;
}

// Every menu as a user opens it from the keyboard, each popup read off the screen: the bar's
// popups and those of "Лаба 3" after F10, with "Добавить" and then "Выключить" chosen there and
// the popups they change opened again; the system menu after Alt+Space; the context menu
// after a right click.
TEST_F(Fit, Menus)
{
    HMENU hBar = GetMenu(hWnd), hLab3 = GetSubMenu(hBar, POS_LAB3);
    HMENU hMaster = GetSubMenu(hLab3, POS_MASTER_MENU), hAdded = GetSubMenu(hLab3, POS_ADDED_MENU);
    auto Row = [&](std::vector<int> path, const char *cKeep, const std::string &cState = "") {
        return ReadStep(hBar, path, "", cKeep, cState);
    };
    auto Choose = [](std::vector<int> path, int nItem) { return MenuStep{path, "", "", nItem}; };
    auto F10 = [&] { SendMessageA(hWnd, WM_SYSCOMMAND, SC_KEYMENU, 0); };
    const int POS_WORKS = 2; // "Работы" on the bar
    std::vector<int> lab3 = {POS_LAB3}, master = {POS_LAB3, POS_MASTER_MENU}, added = {POS_LAB3, POS_ADDED_MENU};
    std::vector<MenuWalk> walks;
    walks.push_back(WalkMenu(hWnd, hBar,
                             {Row({0}, "menu-file"), Row(lab3, "menu-lab3"),
                              Row({POS_LAB3, POS_SLAVE_MENU}, "menu-lab3-slave"), Row(master, "menu-lab3-master"),
                              Row(added, "menu-lab3-added"), Choose(added, PositionOf(hAdded, CM_ADDED_ADD))},
                             F10));
    walks.push_back(WalkMenu(hWnd, hBar, {Choose(master, POS_SLAVE_DISABLE)}, F10));
    EXPECT_EQ(GetMenuItemCount(hAdded), POS_ADDED_FIRST + 1) << "\"Добавить\" chosen added no item";
    EXPECT_TRUE(GetMenuState(hMaster, POS_SLAVE_DISABLE, MF_BYPOSITION) & MF_CHECKED)
        << "\"Выключить\" chosen is not checked";
    walks.push_back(WalkMenu(hWnd, hBar,
                             {Row(master, "menu-lab3-master-checked", ", \"Выключить\" checked"),
                              Row(added, "menu-lab3-added-one", ", an item added"), Row({POS_WORKS}, "menu-works")},
                             F10));
    walks.push_back(WalkMenu(hWnd, NULL, {{{}, "system menu, an item added", "menu-system"}},
                             [&] { SendMessageA(hWnd, WM_SYSCOMMAND, SC_KEYMENU, ' '); }));
    RECT r = WindowRect(hWnd);
    walks.push_back(WalkMenu(hWnd, NULL, {{{}, "context menu", "menu-context"}}, [&] {
        SendMessageA(hWnd, WM_CONTEXTMENU, (WPARAM)hWnd, MAKELPARAM(r.left + 60, r.top + 120));
    }));
    for (const MenuWalk &w : walks) {
        for (const auto &row : w.rows)
            Report(row.first, row.second);
        EXPECT_EQ(w.cStuck, "") << "a walk through the menus";
    }
}

TEST_F(Fit, About)
{
    Findings f;
    std::string cName;
    EXPECT_TRUE(RunModal([&] { SendMessageA(hWnd, WM_COMMAND, CM_ABOUT, 0); },
                         [&](HWND hDlg) {
                             cName = WindowText(hDlg);
                             f = WindowCheck(hDlg);
                             Keep(hDlg, "about");
                             PostMessageA(hDlg, WM_CLOSE, 0, 0);
                         }));
    Report(cName, f);
}

// The sheet with its current page, the page's boxes, its fields stepped to their ends, then
// the next page; the last one's Finish, and Cancel in a second opening, show the sheet's own
// boxes. The interval's largest value is typed less one and stepped to, its smallest typed
// more one and stepped to; the trackbar goes with the arrow keys.
TEST_F(Fit, Wizard)
{
    Findings fBoxes, fInterval, fTrack;
    std::vector<std::string> cPages;
    std::vector<Findings> fPages;
    EXPECT_TRUE(RunModal(
        [&] { SendMessageA(hWnd, WM_COMMAND, CM_SCREENSHEET, 0); },
        [&](HWND hSheet) {
            for (int nPage = 0; nPage < 3; nPage++) {
                HWND hPage = GoToPage(hSheet, nPage);
                PumpFor(50);
                cPages.push_back(WindowText(hSheet));
                fPages.push_back(WindowCheck(hSheet));
                std::vector<std::pair<int, int>> boxed[] = {
                    {{IDC_BG_BROWSE, BN_CLICKED}, {IDC_BG_PLACEMENT, CBN_SELCHANGE}, {IDC_BG_PATTERN, BN_CLICKED}},
                    {{IDC_SAVER_POWER, BN_CLICKED}, {IDC_SAVER_PASSWORD, BN_CLICKED}},
                    {{IDC_SET_ADVANCED, BN_CLICKED}}};
                for (auto b : boxed[nPage]) {
                    if (b.first == IDC_SAVER_PASSWORD)
                        SendDlgItemMessageA(hPage, IDC_SAVER_PASSWORD, BM_SETCHECK, BST_CHECKED, 0);
                    BoxCheck(fBoxes, "control " + std::to_string(b.first), [&] { Command(hPage, b.first, b.second); });
                }
                if (nPage == 1) {
                    HWND hSpin = GetDlgItem(hPage, IDC_SAVER_SPIN), hEdit = GetDlgItem(hPage, IDC_SAVER_INTERVAL);
                    int nLow = 0, nHigh = 0;
                    SendMessageA(hSpin, UDM_GETRANGE32, (WPARAM)&nLow, (LPARAM)&nHigh);
                    TypeInto(hEdit, std::to_string(nHigh - 1));
                    StepToEnd(fInterval, hSpin, true, nHigh);
                    Keep(hSheet, "wizard-interval");
                    TypeInto(hEdit, std::to_string(nLow + 1));
                    StepToEnd(fInterval, hSpin, false, nLow);
                }
                if (nPage == 2) {
                    HWND hTrack = GetDlgItem(hPage, IDC_SET_TRACK), hLabel = GetDlgItem(hPage, IDC_SET_RESLABEL);
                    SlideToEnd(fTrack, hTrack, true, (int)SendMessageA(hTrack, TBM_GETRANGEMAX, 0, 0), hLabel);
                    Keep(hSheet, "wizard-track");
                    SlideToEnd(fTrack, hTrack, false, (int)SendMessageA(hTrack, TBM_GETRANGEMIN, 0, 0), hLabel);
                }
            }
            BoxCheck(fBoxes, "Finish", [&] { SendMessageA(hSheet, PSM_PRESSBUTTON, PSBTN_FINISH, 0); });
        }));
    EXPECT_TRUE(RunModal([&] { SendMessageA(hWnd, WM_COMMAND, CM_SCREENSHEET, 0); },
                         [&](HWND hSheet) {
                             BoxCheck(fBoxes, "Cancel",
                                      [&] { SendMessageA(hSheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0); });
                         }));
    for (size_t k = 0; k < cPages.size(); k++)
        Report(cPages[k], fPages[k]);
    Report(cPages.size() > 1 ? cPages[1] + ", fields at their ends" : "the wizard's second page", fInterval);
    Report(cPages.size() > 2 ? cPages[2] + ", fields at their ends" : "the wizard's third page", fTrack);
    Report("boxes of the wizard", fBoxes);
}

// The drawing dialog restored with the system command the caption button and the system menu
// give, made narrower and lower, then wider and higher (a drag of its frame ends in such a
// new size), and maximised again by the system command.
void Resize(HWND hDlg, std::vector<std::pair<std::string, Findings>> &fSizes)
{
    // it opens maximised
    if (!IsZoomed(hDlg)) {
        fSizes.push_back({"opened", Findings{{"not maximised"}, {}}});
        return;
    }
    // while corners are entered the ticks draw no figures, which would also cover the status
    // bar's rows above the band (the dialog does not clip its children)
    Command(hDlg, CM_CLIP_POLYGON);
    hTicking = hDlg;
    HHOOK hHook = SetWindowsHookExA(WH_GETMESSAGE, TickCount, NULL, GetCurrentThreadId());
    RECT rScreen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    auto Check = [&](const char *cName, const char *cKeep, bool bZoomed) {
        Findings f;
        ResizedCheck(f, hDlg);
        if ((IsZoomed(hDlg) != 0) != bZoomed)
            f.cuts.push_back(bZoomed ? "not maximised" : "still maximised");
        Keep(hDlg, cKeep);
        fSizes.push_back({cName, f});
    };
    SendMessageA(hDlg, WM_SYSCOMMAND, SC_RESTORE, 0);
    Check("restored", "drawing-restored", false);
    RECT r = WindowRect(hDlg);
    int cx = r.right - r.left, cy = r.bottom - r.top;
    SetWindowPos(hDlg, NULL, 0, 0, cx * 2 / 3, cy * 3 / 4, SWP_NOMOVE | SWP_NOZORDER);
    Check("narrowed", "drawing-narrowed", false);
    SetWindowPos(hDlg, NULL, 0, 0, std::min(cx + 250, (int)(rScreen.right - r.left)),
                 std::min(cy + 100, (int)(rScreen.bottom - r.top)), SWP_NOMOVE | SWP_NOZORDER);
    Check("widened", "drawing-widened", false);
    SendMessageA(hDlg, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    Check("maximised again", "drawing-maximised", true);
    UnhookWindowsHookEx(hHook);
    hTicking = NULL;
}

// The drawing dialog as it opens, its boxes, the popups of its menu bar from the keyboard, then
// the dialog resized.
TEST_F(Fit, Drawing)
{
    Findings f, fBoxes;
    MenuWalk menus;
    std::vector<std::pair<std::string, Findings>> fSizes;
    std::string cName;
    EXPECT_TRUE(
        RunModal([&] { SendMessageA(hWnd, WM_COMMAND, CM_LAB4, 0); },
                 [&](HWND hDlg) {
                     PumpFor(100);
                     cName = WindowText(hDlg);
                     f = WindowCheck(hDlg);
                     BoxCheck(fBoxes, "no region", [&] { Command(hDlg, CM_CLIP_NONE); });
                     Command(hDlg, CM_CLIP_POLYGON);
                     BoxCheck(fBoxes, "a polygon of no points",
                              [&] { SendMessageA(hDlg, WM_RBUTTONDOWN, 0, MAKELPARAM(50, 50)); });
                     Command(hDlg, CM_CLIP_POLYGON);
                     BoxCheck(fBoxes, "a polygon of too many points", [&] {
                         // the point after the last one a polygon takes
                         for (int k = 0; k <= POLY_MAX_POINTS; k++)
                             SendMessageA(hDlg, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50 + k % 100, 60));
                     });
                     // those corners lie on one line and enclose nothing
                     BoxCheck(fBoxes, "a polygon of corners on one line",
                              [&] { SendMessageA(hDlg, WM_RBUTTONDOWN, 0, MAKELPARAM(50, 50)); });
                     HMENU hBar = GetMenu(hDlg);
                     std::vector<MenuStep> steps;
                     for (int k = 0; k < GetMenuItemCount(hBar); k++)
                         steps.push_back(ReadStep(hBar, {k}, cName, ("drawing-menu-" + std::to_string(k)).c_str()));
                     menus = WalkMenu(hDlg, hBar, steps, [&] { SendMessageA(hDlg, WM_SYSCOMMAND, SC_KEYMENU, 0); });
                     Resize(hDlg, fSizes);
                     PostMessageA(hDlg, WM_CLOSE, 0, 0);
                 }));
    Report(cName, f);
    Report("boxes of " + cName, fBoxes);
    for (const auto &row : menus.rows)
        Report(row.first, row.second);
    EXPECT_EQ(menus.cStuck, "") << "the walk through the dialog's menus";
    for (const auto &s : fSizes)
        Report(cName + ", " + s.first, s.second);
}

// The library's box for a full basket, shown by its own PUSHBALL with the dialog as owner.
TEST_F(Fit, Basket)
{
    Findings f, fBox, fFields;
    std::string cName;
    EXPECT_TRUE(RunModal([&] { SendMessageA(hWnd, WM_COMMAND, CM_LAB5, 0); },
                         [&](HWND hDlg) {
                             cName = WindowText(hDlg);
                             f = WindowCheck(hDlg);
                             for (int q = 0; q < BASKET_THREADS; q++)
                                 StepToEnd(fFields, GetDlgItem(hDlg, IDC_BASKET_SPIN0 + q), true, PERIOD_MAX);
                             Keep(hDlg, "basket-fields");
                             for (int q = 0; q < BASKET_THREADS; q++)
                                 StepToEnd(fFields, GetDlgItem(hDlg, IDC_BASKET_SPIN0 + q), false, PERIOD_MIN);
                             auto pPush = (PUSHBALLPROC)GetProcAddress(GetModuleHandleA("Quorrel.dll"), "PUSHBALL");
                             if (pPush) {
                                 static int nFull[BASKET_SLOTS];
                                 for (int &n : nFull)
                                     n = BALL_WHITE;
                                 BoxCheck(fBox, "a full basket", [&] { pPush(hDlg, nFull); });
                             } else {
                                 fBox.cuts.push_back("no PUSHBALL in " BASKET_LIBRARY);
                             }
                             PostMessageA(hDlg, WM_CLOSE, 0, 0);
                         }));
    Report(cName, f);
    Report(cName + ", fields at their ends", fFields);
    Report("box of the library", fBox);
}

} // namespace
