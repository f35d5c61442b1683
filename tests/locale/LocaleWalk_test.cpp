// Every window and box of the program on a system of another language, read from outside the
// program through the wide functions, as another program reads them whatever its own code
// page: the program started as a user starts it, driven by the messages its menus and buttons
// send, each window read once it shows. LocaleWalk_test.sh runs this process once per locale,
// each in a prefix and on a display of its own: the Russian run writes what it read (and the
// main window's pixels) into a folder the others read, and each other run holds its own walk
// against it. What the platform writes itself (a box's buttons, the wizard's) follows the
// system's language: it is printed, not judged.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "TestSupport.h"
#include "basket/BasketCalc.h"
#include "drawing/DrawingCalc.h"
#include "workbench/IconStrip.h"

namespace {

const UINT RUSSIAN_CODE_PAGE = 1251;
const DWORD WINDOW_MS = 20000;     // for a window to come or go, on a machine that holds it up
const DWORD FULL_MS = 60000;       // for the basket to fill at the pushing thread's period 1
const DWORD REFERENCE_MS = 150000; // for the Russian run, walking beside this one, to finish
const UINT ANSWER_MS = 10000;      // for the program's thread to answer one message

// ---- What this run is ----

std::string Env(const char *cName)
{
    const char *c = std::getenv(cName);
    return c ? c : "";
}

// Where the Russian run leaves what it read, and whether this is that run.
std::string ReferenceFolder()
{
    return Env("VANTOREL_LOCALE_REFERENCE");
}

bool IsReference()
{
    return Env("VANTOREL_LOCALE_ROLE") == "reference";
}

std::string LocaleName()
{
    std::string c = Env("VANTOREL_LOCALE_NAME");
    return c.empty() ? "locale" : c;
}

// ---- Texts, wide from the program, UTF-8 in the output ----

std::string Utf8(const std::wstring &w)
{
    if (w.empty())
        return "";
    int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), (int)w.size(), NULL, 0, NULL, NULL);
    std::string c(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), (int)w.size(), &c[0], n, NULL, NULL);
    return c;
}

// One line of the output: a text's own line breaks and tabs written out.
std::string OneLine(const std::wstring &w)
{
    std::string c = Utf8(w), cOut;
    for (char ch : c)
        cOut += ch == '\n'   ? std::string("\\n")
                : ch == '\r' ? std::string("\\r")
                : ch == '\t' ? std::string("\\t")
                             : std::string(1, ch);
    return cOut;
}

// A top-level window's title is the system's copy: read without asking the program.
std::wstring TitleOf(HWND h)
{
    wchar_t w[1024] = L"";
    int n = GetWindowTextW(h, w, 1024);
    return std::wstring(w, n > 0 ? n : 0);
}

// A control's text is its own (an edit keeps it itself): asked for.
bool Ask(HWND h, UINT uMessage, WPARAM wParam, LPARAM lParam, DWORD_PTR *pResult)
{
    return SendMessageTimeoutW(h, uMessage, wParam, lParam, SMTO_NORMAL, ANSWER_MS, pResult) != 0;
}

std::wstring TextOf(HWND h)
{
    wchar_t w[1024] = L"";
    DWORD_PTR n = 0;
    if (!Ask(h, WM_GETTEXT, 1024, (LPARAM)w, &n))
        return L"<no answer>";
    return std::wstring(w, std::min<DWORD_PTR>(n, 1023));
}

std::string ClassOfW(HWND h)
{
    wchar_t w[64] = L"";
    GetClassNameW(h, w, 64);
    return Utf8(w);
}

bool IsClass(HWND h, const char *cClass)
{
    return !_stricmp(ClassOfW(h).c_str(), cClass);
}

// ---- What a run read ----

// "row\twhere\ttext": the row of the walk, the window part, the text. Those the platform
// wrote are printed only; the others are compared with the Russian run's.
struct Seen {
    std::vector<std::string> judged;
};

struct Reader {
    std::string cRow;
    Seen *pSeen;
    bool bPlatform = false;
    void Put(const std::string &cWhere, const std::wstring &wText)
    {
        std::string cLine = cRow + "\t" + cWhere + "\t" + OneLine(wText);
        if (!bPlatform)
            pSeen->judged.push_back(cLine);
        std::printf("[%s] %s\n", bPlatform ? "platform" : "text", cLine.c_str());
        std::fflush(stdout);
    }
};

std::string Where(HWND h, const std::string &cParent)
{
    return cParent + "/" + ClassOfW(h) + "#" + std::to_string((int)(short)GetDlgCtrlID(h));
}

// A list's entries are the program's texts too (formatted at run time, some of them).
void ReadItems(Reader &r, HWND h, const std::string &cWhere, UINT uCount, UINT uLength, UINT uText)
{
    DWORD_PTR nCount = 0;
    if (!Ask(h, uCount, 0, 0, &nCount))
        return r.Put(cWhere + "[count]", L"<no answer>");
    for (DWORD_PTR k = 0; k < nCount && k < 64; k++) {
        DWORD_PTR nLength = 0;
        wchar_t w[512] = L"";
        if (Ask(h, uLength, k, 0, &nLength) && nLength < 511 && Ask(h, uText, k, (LPARAM)w, &nLength))
            r.Put(cWhere + "[" + std::to_string(k) + "]", w);
        else
            r.Put(cWhere + "[" + std::to_string(k) + "]", L"<no answer>");
    }
}

std::vector<HWND> DirectChildren(HWND hParent)
{
    std::vector<HWND> kids;
    for (HWND h = GetWindow(hParent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        kids.push_back(h);
    return kids;
}

// A window and every visible control in it. The platform's own controls are named by
// bPlatformButtons: a box's buttons and the wizard's are made by the system, in its language.
void ReadTree(Reader &r, HWND hWindow, const std::string &cName, bool bPlatformButtons)
{
    std::vector<HWND> kids = DirectChildren(hWindow);
    for (HWND h : kids) {
        if (!IsWindowVisible(h))
            continue;
        std::string cWhere = Where(h, cName);
        if (IsClass(h, "#32770")) { // a page of the sheet: its controls are the program's
            ReadTree(r, h, cWhere, false);
            continue;
        }
        r.bPlatform = bPlatformButtons && IsClass(h, "Button");
        r.Put(cWhere, TextOf(h));
        r.bPlatform = false;
        if (IsClass(h, "ListBox"))
            ReadItems(r, h, cWhere, LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT);
        else if (IsClass(h, "ComboBox"))
            ReadItems(r, h, cWhere, CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT);
    }
}

void ReadWindow(Reader &r, HWND h, const std::string &cName, bool bPlatformButtons)
{
    r.Put(cName + "/title", TitleOf(h));
    ReadTree(r, h, cName, bPlatformButtons);
}

// ---- The program's windows ----

struct TopWindows {
    DWORD dwProcess;
    std::vector<HWND> found;
    static BOOL CALLBACK Add(HWND h, LPARAM lParam)
    {
        TopWindows *t = reinterpret_cast<TopWindows *>(lParam);
        DWORD pid = 0;
        GetWindowThreadProcessId(h, &pid);
        if (pid == t->dwProcess && IsWindowVisible(h))
            t->found.push_back(h);
        return TRUE;
    }
};

std::vector<HWND> VisibleTop(DWORD dwProcess, const char *cClass)
{
    TopWindows t{dwProcess, {}};
    EnumWindows(TopWindows::Add, reinterpret_cast<LPARAM>(&t));
    std::vector<HWND> out;
    for (HWND h : t.found)
        if (!cClass || IsClass(h, cClass))
            out.push_back(h);
    return out;
}

bool Contains(const std::vector<HWND> &v, HWND h)
{
    return std::find(v.begin(), v.end(), h) != v.end();
}

// A visible dialog or box of the process that is none of those open before.
HWND NewDialog(DWORD dwProcess, const std::vector<HWND> &before)
{
    for (HWND h : VisibleTop(dwProcess, "#32770"))
        if (!Contains(before, h))
            return h;
    return NULL;
}

bool Gone(HWND h)
{
    return !IsWindow(h) || !IsWindowVisible(h);
}

// ---- Pictures ----

struct Picture {
    int cx = 0, cy = 0;
    std::vector<DWORD> pixels; // 0x00RRGGBB, top row first
};

// What the screen shows of a window, frame and caption included.
Picture Shot(HWND h)
{
    RECT r;
    GetWindowRect(h, &r);
    Canvas c(r.right - r.left, r.bottom - r.top);
    FromScreen(c, r.left, r.top);
    Picture p;
    p.cx = c.cx;
    p.cy = c.cy;
    p.pixels.assign(c.pBits, c.pBits + c.cx * c.cy);
    for (DWORD &d : p.pixels)
        d &= 0xFFFFFF;
    return p;
}

bool SamePicture(const Picture &a, const Picture &b)
{
    return a.cx == b.cx && a.cy == b.cy && a.pixels == b.pixels;
}

// A 32-bit BMP, for the eye and for the other runs.
bool PictureSave(const Picture &p, const std::string &cPath)
{
    BITMAPINFO bi = DibInfo32(p.cx, p.cy);
    BITMAPFILEHEADER fh = {};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
    fh.bfSize = fh.bfOffBits + (DWORD)(p.pixels.size() * 4);
    std::ofstream f(cPath + ".part", std::ios::binary);
    f.write((const char *)&fh, sizeof fh);
    f.write((const char *)&bi.bmiHeader, sizeof bi.bmiHeader);
    f.write((const char *)p.pixels.data(), p.pixels.size() * 4);
    f.close();
    return f && MoveFileExA((cPath + ".part").c_str(), cPath.c_str(), MOVEFILE_REPLACE_EXISTING);
}

bool PictureLoad(Picture &p, const std::string &cPath)
{
    std::ifstream f(cPath, std::ios::binary);
    BITMAPFILEHEADER fh;
    BITMAPINFOHEADER ih;
    if (!f.read((char *)&fh, sizeof fh) || !f.read((char *)&ih, sizeof ih) || ih.biBitCount != 32)
        return false;
    p.cx = ih.biWidth;
    p.cy = ih.biHeight < 0 ? -ih.biHeight : ih.biHeight;
    p.pixels.resize((size_t)p.cx * p.cy);
    return (bool)f.read((char *)p.pixels.data(), p.pixels.size() * 4);
}

// ---- The Russian run's record, and the others' wait for it ----

std::string RecordPath(const std::string &cName)
{
    return ReferenceFolder() + "\\" + cName;
}

bool Exists(const std::string &cPath)
{
    return GetFileAttributesA(cPath.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Written whole under another name first: a run reading it meanwhile finds all or nothing.
bool LinesSave(const std::vector<std::string> &lines, const std::string &cPath)
{
    std::ofstream f(cPath + ".part", std::ios::binary);
    for (const std::string &c : lines)
        f << c << "\n";
    f.close();
    return f && MoveFileExA((cPath + ".part").c_str(), cPath.c_str(), MOVEFILE_REPLACE_EXISTING);
}

std::vector<std::string> LinesLoad(const std::string &cPath)
{
    std::vector<std::string> lines;
    std::ifstream f(cPath, std::ios::binary);
    for (std::string c; std::getline(f, c);)
        lines.push_back(c);
    return lines;
}

// The Russian run's record of a case, once written: false when that run ended without it
// (the driver marks its end) or did not finish in time.
bool ReferenceWait(const std::string &cCase, std::vector<std::string> &lines)
{
    std::string cDone = RecordPath(cCase + ".txt"), cEnded = RecordPath("reference.ended");
    WaitUntil([&] { return Exists(cDone) || Exists(cEnded); }, REFERENCE_MS);
    if (!Exists(cDone))
        return false;
    lines = LinesLoad(cDone);
    return true;
}

// ---- A copy of the program, walked ----

enum Act {
    START,        // start it; the main window comes, and no box before it
    MAIN_COMMAND, // WM_COMMAND nId to the main window, as its menu or accelerator sends it
    MAIN_SYSTEM,  // WM_SYSCOMMAND nId to the main window, as its system menu sends it
    TOP_COMMAND,  // WM_COMMAND nId (notification nArg) to the dialog open last
    PAGE_COMMAND, // the same to the wizard's page on show
    PAGE_CHECK,   // control nId of the page checked, then its click notified
    TOP_CHECK,    // the same in the dialog open last
    SHEET_PRESS,  // the wizard's button nId pressed (PSBTN_...)
    TOP_SPIN,     // up-down nId of the dialog set to nArg
    TOP_CLICKS,   // nArg presses of message nId at points of the dialog's client area
    TIPS,         // the pointer rests on each icon of the main window: its tip
};

enum Comes {
    NOTHING, // nothing new shows
    MAIN,    // the main window (START)
    DIALOG,  // a dialog opens and stays: the next rows speak to it
    PAGE,    // the wizard shows its next page
    BOX,     // a message box: read, then answered with OK
    CLOSES,  // the dialog open last closes
    BOX_THEN_CLOSES,
};

struct Row {
    const wchar_t *wName;
    Act act;
    int nId, nArg;
    Comes comes;
    const wchar_t *wAnchor; // a text the window must show under every locale (NULL: none)
    DWORD dwWithinMs;       // 0: WINDOW_MS
};

struct Walk {
    ChildProcess proc;
    Seen seen;
    HWND hMain = NULL;
    std::vector<HWND> open; // the dialogs open, the last opened last
    Picture mainPicture;
    std::wstring wStartBox; // what a box at start said, if one came

    HWND Top() { return open.empty() ? hMain : open.back(); }
    // The wizard's page on show; NULL for a dialog that is no sheet.
    static HWND PageOf(HWND hSheet)
    {
        DWORD_PTR h = 0;
        Ask(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0, &h);
        return (HWND)h;
    }
};

// Whether the program has put on the screen all it was asked to paint: no window of it awaits
// a paint, and its thread has been round its loop twice since (Wine puts what a thread painted
// on the screen when the thread next waits for a message).
bool PaintedOut(HWND hWindow)
{
    std::vector<HWND> all = {hWindow};
    for (size_t k = 0; k < all.size(); k++) {
        if (GetUpdateRect(all[k], NULL, FALSE))
            return false;
        for (HWND h = GetWindow(all[k], GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
            all.push_back(h);
    }
    DWORD_PTR dw;
    return Ask(hWindow, WM_NULL, 0, 0, &dw) && Ask(hWindow, WM_NULL, 0, 0, &dw);
}

// The main window, once it shows, painted out. A box of the program's that shows meanwhile,
// before the main window or after it, goes into wStartBox with what was odd about it; when
// bBoxAnswered it is answered with OK and the wait goes on, else the wait ends there.
// The picture is taken once the main window is the active one (its caption says so) and has
// painted itself out: its background shows at the lower right, and two looks in a row agree.
bool MainWindowWait(Walk &w, bool bBoxAnswered)
{
    DWORD dwProcess = w.proc.pi.dwProcessId;
    HWND hBox = NULL;
    // false when a box stops the wait
    auto BoxLook = [&] {
        std::vector<HWND> boxes = VisibleTop(dwProcess, "#32770");
        if (boxes.empty() || hBox)
            return true;
        hBox = boxes.front();
        w.wStartBox = TitleOf(hBox) + L"\n" + TextOf(GetDlgItem(hBox, 0xFFFF));
        std::printf("[startup] a box at start, owned by %p: %s\n", (void *)GetWindow(hBox, GW_OWNER),
                    OneLine(w.wStartBox).c_str());
        if (!VisibleTop(dwProcess, "GeneralWindow").empty())
            w.wStartBox += L"\n<the main window showed before it>";
        if (GetWindow(hBox, GW_OWNER))
            w.wStartBox += L"\n<it has an owner>";
        if (!bBoxAnswered)
            return false;
        PostMessageW(hBox, WM_COMMAND, IDOK, 0);
        return true;
    };
    bool bStopped = false;
    auto Stop = [&] { return bStopped = !BoxLook(); };
    WaitUntil(
        [&] {
            if (Stop())
                return true;
            std::vector<HWND> mains = VisibleTop(dwProcess, "GeneralWindow");
            w.hMain = mains.empty() ? NULL : mains.front();
            return w.hMain && (!hBox || Gone(hBox));
        },
        WINDOW_MS);
    if (bStopped || !w.hMain)
        return false;
    Picture last;
    bool bTaken = WaitUntil(
        [&] {
            if (Stop())
                return true;
            if (hBox && !Gone(hBox))
                return false;
            if (GetForegroundWindow() != w.hMain || !PaintedOut(w.hMain))
                return false;
            Picture p = Shot(w.hMain);
            bool bPainted = p.cx > 10 && p.cy > 10 && p.pixels[(p.cy - 5) * p.cx + p.cx - 5] == 0xA0A0FF;
            bool bStill = bPainted && SamePicture(p, last);
            last = p;
            if (bStill)
                w.mainPicture = p;
            return bStill;
        },
        WINDOW_MS);
    if (!bStopped && !bTaken)
        ADD_FAILURE() << "the main window did not become the active one, painted out and still";
    return bTaken && !bStopped;
}

bool Start(Walk &w, const std::string &cFolder, bool bBoxAnswered)
{
    // the pointer away from every window, and no tip shown by chance
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 2, GetSystemMetrics(SM_CYSCREEN) - 2);
    std::string cExe = cFolder + "Vantorel.exe";
    if (!w.proc.Start("Vantorel", cExe.c_str(), "\"" + cExe + "\"", cFolder.c_str()))
        return false;
    return MainWindowWait(w, bBoxAnswered);
}

// The main window's tips: each icon pointed at, off the arrows that lie over the top two, and
// its tip read once it shows below that icon, where no other icon's tip would.
void TipsRead(Walk &w, Reader &r)
{
    for (int k = 0; k < ICON_COUNT; k++) {
        POINT pt = {ICON_COLUMN_X + ICON_SIZE - 4, ICON_PITCH * k + ICON_SIZE / 2};
        POINT ptBottom = {0, ICON_PITCH * k + ICON_SIZE};
        ClientToScreen(w.hMain, &pt);
        ClientToScreen(w.hMain, &ptBottom);
        SetCursorPos(pt.x, pt.y);
        std::wstring wTip;
        bool bShown = WaitUntil(
            [&] {
                for (HWND h : VisibleTop(w.proc.pi.dwProcessId, "tooltips_class32")) {
                    RECT rTip;
                    GetWindowRect(h, &rTip);
                    if (rTip.top >= ptBottom.y && rTip.top < ptBottom.y + ICON_PITCH) {
                        wTip = TextOf(h);
                        return !wTip.empty();
                    }
                }
                return false;
            },
            WINDOW_MS);
        EXPECT_TRUE(bShown) << "no tip below icon " << k;
        r.Put("main/tip#" + std::to_string(k), bShown ? wTip : L"<none>");
    }
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 2, GetSystemMetrics(SM_CYSCREEN) - 2);
}

// Points spread over the dialog's upper left, one a press: a polygon's corners.
LPARAM ClickPoint(int k)
{
    return MAKELPARAM(40 + (k % 16) * 20, 60 + (k / 16) * 12);
}

void Do(Walk &w, const Row &row)
{
    HWND hTop = w.Top();
    switch (row.act) {
    case START:
    case TIPS: break;
    case MAIN_COMMAND: PostMessageW(w.hMain, WM_COMMAND, MAKEWPARAM(row.nId, 0), 0); break;
    case MAIN_SYSTEM: PostMessageW(w.hMain, WM_SYSCOMMAND, row.nId, 0); break;
    case TOP_COMMAND:
        PostMessageW(hTop, WM_COMMAND, MAKEWPARAM(row.nId, row.nArg), (LPARAM)GetDlgItem(hTop, row.nId));
        break;
    case TOP_CHECK:
        Ask(GetDlgItem(hTop, row.nId), BM_SETCHECK, BST_CHECKED, 0, NULL);
        PostMessageW(hTop, WM_COMMAND, MAKEWPARAM(row.nId, row.nArg), (LPARAM)GetDlgItem(hTop, row.nId));
        break;
    case PAGE_COMMAND:
    case PAGE_CHECK: {
        HWND hPage = Walk::PageOf(hTop);
        if (row.act == PAGE_CHECK)
            Ask(GetDlgItem(hPage, row.nId), BM_SETCHECK, BST_CHECKED, 0, NULL);
        PostMessageW(hPage, WM_COMMAND, MAKEWPARAM(row.nId, row.nArg), (LPARAM)GetDlgItem(hPage, row.nId));
        break;
    }
    case SHEET_PRESS: PostMessageW(hTop, PSM_PRESSBUTTON, row.nId, 0); break;
    case TOP_SPIN: Ask(GetDlgItem(hTop, row.nId), UDM_SETPOS, 0, MAKELPARAM(row.nArg, 0), NULL); break;
    case TOP_CLICKS:
        for (int k = 0; k < row.nArg; k++)
            PostMessageW(hTop, row.nId, row.nId == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON, ClickPoint(k));
        break;
    }
}

bool Anchored(const Seen &seen, size_t nFrom, const wchar_t *wAnchor)
{
    std::string cAnchor = OneLine(wAnchor);
    for (size_t k = nFrom; k < seen.judged.size(); k++)
        if (seen.judged[k].find(cAnchor) != std::string::npos)
            return true;
    return false;
}

// One row: the act, what it brings, read; false when the walk cannot go on.
bool RowWalk(Walk &w, const Row &row, const std::string &cFolder)
{
    SCOPED_TRACE(Utf8(row.wName));
    DWORD dwProcess = w.proc.pi.dwProcessId;
    DWORD dwWithin = row.dwWithinMs ? row.dwWithinMs : WINDOW_MS;
    Reader r{Utf8(row.wName), &w.seen};
    size_t nFrom = w.seen.judged.size();
    std::vector<HWND> before = VisibleTop(dwProcess, "#32770");
    HWND hPageBefore = row.comes == PAGE ? Walk::PageOf(w.Top()) : NULL;
    if (row.act == START) {
        if (!Start(w, cFolder, false)) {
            ADD_FAILURE() << (w.wStartBox.empty() ? "the main window did not come"
                                                  : "a box came at start: " + OneLine(w.wStartBox));
            return false;
        }
    }
    Do(w, row);
    switch (row.comes) {
    case NOTHING: break;
    case MAIN: ReadWindow(r, w.hMain, "main", false); break;
    case DIALOG: {
        HWND hDlg = NULL;
        if (!WaitUntil([&] { return (hDlg = NewDialog(dwProcess, before)) != NULL; }, dwWithin)) {
            ADD_FAILURE() << "no dialog came";
            return false;
        }
        w.open.push_back(hDlg);
        // a sheet's buttons are the platform's; its page is the program's
        bool bSheet = Walk::PageOf(hDlg) != NULL;
        ReadWindow(r, hDlg, bSheet ? "sheet" : "dialog", bSheet);
        break;
    }
    case PAGE: {
        HWND hPage = NULL;
        if (!WaitUntil(
                [&] {
                    hPage = Walk::PageOf(w.Top());
                    return hPage && hPage != hPageBefore && IsWindowVisible(hPage);
                },
                dwWithin)) {
            ADD_FAILURE() << "the next page did not come";
            return false;
        }
        ReadWindow(r, w.Top(), "sheet", true);
        break;
    }
    case BOX:
    case BOX_THEN_CLOSES: {
        HWND hBox = NULL;
        if (!WaitUntil([&] { return (hBox = NewDialog(dwProcess, before)) != NULL; }, dwWithin)) {
            ADD_FAILURE() << "no box came";
            return false;
        }
        ReadWindow(r, hBox, "box", true);
        PostMessageW(hBox, WM_COMMAND, IDOK, 0);
        if (!WaitUntil([&] { return Gone(hBox); }, WINDOW_MS)) {
            ADD_FAILURE() << "the box did not close with OK";
            return false;
        }
        if (row.comes == BOX)
            break;
        // the dialog the box came from closes after it
        [[fallthrough]];
    }
    case CLOSES: {
        HWND hDlg = w.Top();
        if (!WaitUntil([&] { return Gone(hDlg); }, WINDOW_MS)) {
            ADD_FAILURE() << "the dialog did not close";
            return false;
        }
        w.open.pop_back();
        break;
    }
    }
    if (row.act == TIPS)
        TipsRead(w, r);
    if (row.wAnchor) {
        EXPECT_TRUE(Anchored(w.seen, nFrom, row.wAnchor)) << "nothing read says " << OneLine(row.wAnchor);
    }
    // no other box or dialog of the program is open than those the walk opened
    std::vector<HWND> now = VisibleTop(dwProcess, "#32770");
    for (HWND h : now)
        if (!Contains(w.open, h)) {
            ADD_FAILURE() << "a window nobody asked for: " << OneLine(TitleOf(h)) << ": "
                          << OneLine(TextOf(GetDlgItem(h, 0xFFFF)));
            return false;
        }
    return true;
}

// The program's end by "Выход ALT+X": exit code 0.
void End(Walk &w)
{
    DWORD dwExit = 1;
    if (w.hMain)
        PostMessageW(w.hMain, WM_COMMAND, MAKEWPARAM(CM_EXIT, 0), 0);
    bool bEnded = w.proc.Wait(WINDOW_MS, &dwExit);
    EXPECT_TRUE(bEnded) << "the program did not end";
    EXPECT_EQ(dwExit, 0u);
}

// A copy of the program to walk: the folder it is started from, and its rows.
struct Copy {
    const char *cFolder; // from the test folder
    const Row *pRows;
    size_t nRows;
    bool bNameTaken; // "BASKETBALL" is an event's while it runs: it has no semaphore
};

// What each case read, the same under every locale as under Russian: the Russian run
// records it, every other run holds its own against that record.
void CaseJudge(const std::string &cCase, const Seen &seen, bool bWalked)
{
    if (IsReference()) {
        ASSERT_FALSE(ReferenceFolder().empty()) << "no VANTOREL_LOCALE_REFERENCE";
        // a walk cut short is no record to hold others against
        if (bWalked) {
            EXPECT_TRUE(LinesSave(seen.judged, RecordPath(cCase + ".txt")));
        }
        return;
    }
    std::vector<std::string> ru;
    ASSERT_TRUE(ReferenceWait(cCase, ru)) << "no record of the Russian run for " << cCase;
    size_t n = std::max(ru.size(), seen.judged.size());
    int nDiffer = 0;
    for (size_t k = 0; k < n; k++) {
        std::string cHere = k < seen.judged.size() ? seen.judged[k] : "<nothing>";
        std::string cThere = k < ru.size() ? ru[k] : "<nothing>";
        if (cHere != cThere && nDiffer++ < 12)
            ADD_FAILURE() << "under " << LocaleName() << ":\n  " << cHere << "\nunder Russian:\n  " << cThere;
    }
    EXPECT_EQ(nDiffer, 0) << nDiffer << " of " << n << " texts differ from the Russian run's";
}

bool CopyWalk(Walk &w, const Copy &copy)
{
    std::string cFolder = FullPath(TestFolder() + copy.cFolder) + "\\";
    // this run's server is its own, and no copy of the program runs between two walks
    HANDLE hTaken = copy.bNameTaken ? CreateEventA(NULL, TRUE, FALSE, "BASKETBALL") : NULL;
    if (copy.bNameTaken && !hTaken) {
        ADD_FAILURE() << "the name BASKETBALL could not be taken: error " << GetLastError();
        return false;
    }
    bool bWalked = true;
    for (size_t k = 0; bWalked && k < copy.nRows; k++)
        bWalked = RowWalk(w, copy.pRows[k], cFolder);
    if (bWalked)
        End(w);
    else
        w.proc.Terminate();
    if (hTaken)
        CloseHandle(hTaken);
    return bWalked && !testing::Test::HasFailure();
}

// ---- The walks ----

// Everything the program in the run folder shows, in the order a user might meet it.
const Row EVERY_WINDOW[] = {
    {L"main window", START, 0, 0, MAIN, L"Лабораторные работы 2005 - ПО", 0},
    {L"icon tips", TIPS, 0, 0, NOTHING, L"Броненосец Потёмкин", 0},
    {L"About", MAIN_COMMAND, CM_ABOUT, 0, DIALOG, L"Удачи!", 0},
    {L"About closed", TOP_COMMAND, IDC_ABOUT_LUCK, BN_CLICKED, CLOSES, NULL, 0},
    {L"Запрещаемый", MAIN_COMMAND, CM_SLAVE_GRAY, 0, BOX, L"Этот пункт меню бывает серым", 0},
    {L"Отмечаемый", MAIN_COMMAND, CM_SLAVE_CHECK, 0, BOX, L"Этот пункт меню отмечается галочкой", 0},
    {L"Выключаемый", MAIN_COMMAND, CM_SLAVE_DISABLE, 0, BOX, L"Этот пункт меню бывает недоступен", 0},
    {L"По умолчанию", MAIN_COMMAND, CM_SLAVE_DEFAULT, 0, BOX, L"может стать по уомолчанию", 0},
    {L"Добавить", MAIN_COMMAND, CM_ADDED_ADD, 0, NOTHING, NULL, 0},
    {L"Новый пункт меню №1", MAIN_COMMAND, CM_ADDED_ITEM, 0, BOX, L"Этот пункт был добавлен пользователем", 0},
    {L"Ещё пункт системного меню №1", MAIN_SYSTEM, CM_SYSMENU_ADDED, 0, BOX, L"добавлен в системное меню", 0},
    {L"Пунтк1", MAIN_COMMAND, CM_SHORTMENU, 0, BOX, L"Это пункт контекстного меню", 0},
    {L"wizard: Фон", MAIN_COMMAND, CM_SCREENSHEET, 0, DIALOG, L"Картинка №8", 0},
    {L"Обзор", PAGE_COMMAND, IDC_BG_BROWSE, BN_CLICKED, BOX, L"не красивых картинок", 0},
    {L"Узор", PAGE_COMMAND, IDC_BG_PATTERN, BN_CLICKED, BOX, L"Кнопка для выбора узора?", 0},
    {L"Расположение", PAGE_COMMAND, IDC_BG_PLACEMENT, CBN_SELCHANGE, BOX, L"Список дополнительных опций", 0},
    {L"wizard: Заставка", SHEET_PRESS, PSBTN_NEXT, 0, PAGE, L"Заствка №8", 0},
    {L"Защита паролем", PAGE_CHECK, IDC_SAVER_PASSWORD, BN_CLICKED, BOX, L"Вы в это ещё верите?", 0},
    {L"Параметры...", PAGE_COMMAND, IDC_SAVER_SETTINGS, BN_CLICKED, BOX, L"Какие-то другие кнопки...", 0},
    {L"wizard: Параметры", SHEET_PRESS, PSBTN_NEXT, 0, PAGE, L"Набор цветов №8", 0},
    {L"Дополнительно", PAGE_COMMAND, IDC_SET_ADVANCED, BN_CLICKED, BOX, L"ничего нового в работу", 0},
    {L"Готово", SHEET_PRESS, PSBTN_FINISH, 0, BOX_THEN_CLOSES, L"после рестарта мозгов", 0},
    {L"wizard again", MAIN_COMMAND, CM_SCREENSHEET, 0, DIALOG, L"Картинка №1", 0},
    {L"Отмена", SHEET_PRESS, PSBTN_CANCEL, 0, BOX_THEN_CLOSES, L"не вступят в силу никогда", 0},
    {L"Лаба 4", MAIN_COMMAND, CM_LAB4, 0, DIALOG, L"Лабораторная №4", 0},
    {L"hockey player", TOP_COMMAND, CM_CLIP_NONE, 0, BOX, L"Трус не играет в хоккей", 0},
    {L"blob", TOP_COMMAND, CM_CLIP_POLYGON, 0, NOTHING, NULL, 0},
    {L"two corners too few", TOP_CLICKS, WM_RBUTTONDOWN, 1, BOX, L"Это не многоугольник", 0},
    {L"blob again", TOP_COMMAND, CM_CLIP_POLYGON, 0, NOTHING, NULL, 0},
    {L"one corner too many", TOP_CLICKS, WM_LBUTTONDOWN, POLY_MAX_POINTS + 1, BOX, L"Слишком много точек", 0},
    {L"Завершить", TOP_COMMAND, CM_LAB4_END, 0, CLOSES, NULL, 0},
    {L"Лаба 5", MAIN_COMMAND, CM_LAB5, 0, DIALOG, L"Синхронизировать всё", 0},
    {L"pushing period 1", TOP_SPIN, IDC_BASKET_SPIN0, PERIOD_MIN, NOTHING, NULL, 0},
    {L"full basket", TOP_COMMAND, IDC_BASKET_START, BN_CLICKED, BOX, L"Корзина заполнена до предела", FULL_MS},
    {L"Стоп", TOP_COMMAND, IDC_BASKET_STOP, BN_CLICKED, NOTHING, NULL, 0},
    {L"Конец", TOP_COMMAND, IDC_BASKET_END, BN_CLICKED, CLOSES, NULL, 0},
};

// "Старт" where the library is not what it must be: a copy of the program with no library
// beside it, and one beside a library that lacks COUNTBALL.
const Row NO_LIBRARY[] = {
    {L"main window", START, 0, 0, NOTHING, NULL, 0},
    {L"Лаба 5", MAIN_COMMAND, CM_LAB5, 0, DIALOG, NULL, 0},
    {L"library missing", TOP_COMMAND, IDC_BASKET_START, BN_CLICKED, BOX, L"Не удалось загрузить библиотеку", 0},
    {L"Конец", TOP_COMMAND, IDC_BASKET_END, BN_CLICKED, CLOSES, NULL, 0},
};
const Row NO_COUNTBALL[] = {
    {L"main window", START, 0, 0, NOTHING, NULL, 0},
    {L"Лаба 5", MAIN_COMMAND, CM_LAB5, 0, DIALOG, NULL, 0},
    {L"operation missing", TOP_COMMAND, IDC_BASKET_START, BN_CLICKED, BOX, L"нет операции COUNTBALL", 0},
    {L"Конец", TOP_COMMAND, IDC_BASKET_END, BN_CLICKED, CLOSES, NULL, 0},
};

// The synchronised mode asked for where the name of the semaphore was another object's.
const Row NO_SEMAPHORE[] = {
    {L"main window", START, 0, 0, NOTHING, NULL, 0},
    {L"Лаба 5", MAIN_COMMAND, CM_LAB5, 0, DIALOG, NULL, 0},
    {L"no semaphore", TOP_CHECK, IDC_BASKET_SYNCH, BN_CLICKED, BOX, L"Не удалось создать семафор", 0},
    {L"Конец", TOP_COMMAND, IDC_BASKET_END, BN_CLICKED, CLOSES, NULL, 0},
};

#define COPY_OF(folder, rows, taken)                      \
    {                                                     \
        folder, rows, sizeof rows / sizeof rows[0], taken \
    }

TEST(LocaleWalk, EveryWindowReadsAsUnderRussian)
{
    Walk w;
    bool bWalked = CopyWalk(w, COPY_OF(LOCALE_RUN_FROM_BIN, EVERY_WINDOW, false));
    // the main window as the screen shows it, pixel for pixel
    std::string cShots = Env("VANTOREL_LOCALE_SHOTS");
    if (!cShots.empty() && w.mainPicture.cx)
        PictureSave(w.mainPicture, cShots + "\\main-" + LocaleName() + ".bmp");
    if (IsReference() && w.mainPicture.cx) {
        EXPECT_TRUE(PictureSave(w.mainPicture, RecordPath("main.bmp")));
    }
    CaseJudge("every-window", w.seen, bWalked);
    if (IsReference())
        return;
    Picture ru;
    ASSERT_TRUE(PictureLoad(ru, RecordPath("main.bmp"))) << "no picture of the Russian run's main window";
    ASSERT_TRUE(w.mainPicture.cx) << "no picture of the main window";
    ASSERT_EQ(w.mainPicture.cx, ru.cx);
    ASSERT_EQ(w.mainPicture.cy, ru.cy);
    int nDiffer = 0, xFirst = -1, yFirst = -1;
    for (int y = 0; y < ru.cy; y++)
        for (int x = 0; x < ru.cx; x++)
            if (w.mainPicture.pixels[y * ru.cx + x] != ru.pixels[y * ru.cx + x] && nDiffer++ == 0)
                xFirst = x, yFirst = y;
    EXPECT_EQ(nDiffer, 0) << "pixels of the main window differ from the Russian run's, the first at " << xFirst << ","
                          << yFirst;
}

TEST(LocaleWalk, FailureBoxesReadAsUnderRussian)
{
    Seen all;
    bool bWalked = true;
    const Copy copies[] = {COPY_OF("locale_nolib", NO_LIBRARY, false), COPY_OF("locale_nocount", NO_COUNTBALL, false),
                           COPY_OF(LOCALE_RUN_FROM_BIN, NO_SEMAPHORE, true)};
    for (const Copy &copy : copies) {
        Walk w;
        bWalked = CopyWalk(w, copy) && bWalked;
        all.judged.insert(all.judged.end(), w.seen.judged.begin(), w.seen.judged.end());
    }
    CaseJudge("failure-boxes", all, bWalked);
}

// The copy without the manifest meets the system's own code page: under Russian it starts as
// ever; under any other it says so first, in English, in a box of its own, then goes on.
TEST(LocaleWalk, WithoutTheManifestAnotherCodePageIsToldAtStart)
{
    bool bForeign = GetACP() != RUSSIAN_CODE_PAGE;
    Walk w;
    std::string cFolder = FullPath(TestFolder() + "locale_plain") + "\\";
    bool bStarted = Start(w, cFolder, true);
    if (!bForeign) {
        EXPECT_EQ(OneLine(w.wStartBox), "") << "a box at start under code page " << GetACP();
    } else {
        std::wstring wBox = w.wStartBox;
        ASSERT_FALSE(wBox.empty()) << "no box at start under code page " << GetACP();
        EXPECT_TRUE(std::all_of(wBox.begin(), wBox.end(), [](wchar_t c) { return c < 0x80; }))
            << "not ASCII: " << OneLine(wBox);
        for (const wchar_t *wWord : {L"language for non-Unicode programs", L"Russian", L"LANG=ru_RU.UTF-8"})
            EXPECT_NE(wBox.find(wWord), std::wstring::npos) << OneLine(wBox) << "\nsays nothing of " << OneLine(wWord);
        EXPECT_EQ(wBox.find(L"<"), std::wstring::npos) << OneLine(wBox);
    }
    ASSERT_TRUE(bStarted) << "the main window did not come";
    End(w);
}

} // namespace
