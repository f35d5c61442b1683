// Every window of the program as this prefix's DPI makes it: each text measured in its own
// control's font must fit the room the control gives it, and every picture must be whole.
// DpiFit_test.sh runs this process once per DPI, each in a prefix of its own, and prints one
// table of the windows by DPI from the "[fit]" lines it prints.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "TestSupport.h"
#include "SheetDrive.h"
#include "Quorrel.h"
#include "basket/BasketCalc.h"
#include "drawing/DrawingCalc.h"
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

// What one window showed cut: a line for each text or picture that is not whole; and what it
// would show cut, told but not judged (a value a field holds only once the user steps to it).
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
// field stepped by an up-down, the widest value of the up-down's range is told too.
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
        f.notes.push_back("field's widest value " + Quoted(cWidest) + " would need " + SizeText(widest.cx, widest.cy) +
                          ", has " + SizeText(r.right - r.left, r.bottom - r.top));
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

// The sheet with its current page, the page's boxes, then the next page; the last one's
// Finish, and Cancel in a second opening, show the sheet's own boxes.
TEST_F(Fit, Wizard)
{
    Findings fBoxes;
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
    Report("boxes of the wizard", fBoxes);
}

TEST_F(Fit, Drawing)
{
    Findings f, fBoxes;
    std::string cName;
    EXPECT_TRUE(RunModal([&] { SendMessageA(hWnd, WM_COMMAND, CM_LAB4, 0); },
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
                             SendMessageA(hDlg, WM_RBUTTONDOWN, 0, MAKELPARAM(50, 50));
                             PostMessageA(hDlg, WM_CLOSE, 0, 0);
                         }));
    Report(cName, f);
    Report("boxes of " + cName, fBoxes);
}

// The library's box for a full basket, shown by its own PUSHBALL with the dialog as owner.
TEST_F(Fit, Basket)
{
    Findings f, fBox;
    std::string cName;
    EXPECT_TRUE(RunModal([&] { SendMessageA(hWnd, WM_COMMAND, CM_LAB5, 0); },
                         [&](HWND hDlg) {
                             cName = WindowText(hDlg);
                             f = WindowCheck(hDlg);
                             auto pPush = (PUSHBALLPROC)GetProcAddress(GetModuleHandleA(BASKET_LIBRARY), "PUSHBALL");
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
    Report("box of the library", fBox);
}

} // namespace
