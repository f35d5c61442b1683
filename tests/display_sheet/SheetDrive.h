// Opening the display-properties sheet from the real main window, pressing its wizard buttons,
// and reading its pages back: pictures against the resources, boxes, controls.
#ifndef SHEET_DRIVE_H
#define SHEET_DRIVE_H

#include <stdio.h>
#include <string.h>
#include <functional>
#include <set>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "TestSupport.h"
#include "display_sheet/display_sheet.h"

// The sheet's own buttons, as the common controls number them
const int IDC_SHEET_BACK = 0x3023;
const int IDC_SHEET_NEXT = 0x3024;
const int IDC_SHEET_FINISH = 0x3025;

const char cNeverBox[] = "Изменения не вступят в силу никогда";
const char cRestartBox[] = "Изменения вступят в силу после рестарта мозгов";

inline HWND CurrentPage(HWND hSheet)
{
    return (HWND)SendMessageA(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0);
}

inline int CurrentPageIndex(HWND hSheet)
{
    return (int)SendMessageA(hSheet, PSM_HWNDTOINDEX, (WPARAM)CurrentPage(hSheet), 0);
}

inline bool ButtonOffered(HWND hSheet, int id)
{
    HWND h = GetDlgItem(hSheet, id);
    return h && IsWindowVisible(h) && IsWindowEnabled(h);
}

struct WizButtons {
    bool bBack, bNext, bFinish;
    bool operator==(const WizButtons &o) const { return bBack == o.bBack && bNext == o.bNext && bFinish == o.bFinish; }
};

inline WizButtons ButtonsOf(HWND hSheet)
{
    return {ButtonOffered(hSheet, IDC_SHEET_BACK), ButtonOffered(hSheet, IDC_SHEET_NEXT),
            ButtonOffered(hSheet, IDC_SHEET_FINISH)};
}

inline std::ostream &operator<<(std::ostream &os, const WizButtons &b)
{
    return os << "{back " << b.bBack << ", next " << b.bNext << ", finish " << b.bFinish << "}";
}

// The pages post their buttons, so they change a moment after the page became active.
inline bool WaitButtons(HWND hSheet, WizButtons want)
{
    // the buttons come by a posted message: a deadline only for a sheet that never sets them
    return PumpUntil([&] { return ButtonsOf(hSheet) == want; }, 20000);
}

const WizButtons wbPage1 = {false, true, false};
const WizButtons wbPage2 = {true, true, false};
const WizButtons wbPage3 = {true, false, true};
const WizButtons wbPages[] = {wbPage1, wbPage2, wbPage3};

// Runs fn and returns the message boxes it showed (each closed with OK).
inline std::vector<MessageBoxSeen> Boxes(const std::function<void()> &fn)
{
    return CollectMessageBoxes(fn, 150);
}

inline std::vector<MessageBoxSeen> Press(HWND hSheet, int nButton)
{
    return Boxes([&] { SendMessageA(hSheet, PSM_PRESSBUTTON, nButton, 0); });
}

// The pages' boxes; a page owns them, and as a child cannot own a window, the owner is its sheet.
inline void ExpectPageBoxes(const std::vector<MessageBoxSeen> &boxes, HWND hSheet,
                            const std::vector<std::string> &texts)
{
    ASSERT_EQ(boxes.size(), texts.size());
    for (size_t i = 0; i < boxes.size(); i++) {
        EXPECT_EQ(boxes[i].text, texts[i]);
        EXPECT_EQ(boxes[i].caption, "Лабораторная №3");
        EXPECT_EQ(boxes[i].hOwner, hSheet);
        EXPECT_EQ(boxes[i].hIcon, SystemIcon(IDI_INFORMATION));
        EXPECT_EQ(boxes[i].buttons.size(), 1u);
    }
}

// Next or Back until page nPage (0-based) is current with its buttons set; no box on the way.
inline HWND GoToPage(HWND hSheet, int nPage)
{
    while (CurrentPageIndex(hSheet) != nPage) {
        int nFrom = CurrentPageIndex(hSheet);
        int nStep = nFrom < nPage ? 1 : -1;
        EXPECT_TRUE(Press(hSheet, nStep > 0 ? PSBTN_NEXT : PSBTN_BACK).empty()) << "leaving page " << nFrom;
        if (CurrentPageIndex(hSheet) != nFrom + nStep) {
            ADD_FAILURE() << "could not leave page " << nFrom;
            break;
        }
    }
    EXPECT_TRUE(WaitButtons(hSheet, wbPages[nPage])) << ButtonsOf(hSheet);
    return CurrentPage(hSheet);
}

// A key as the user presses it in a combo box: an editable one gets it in its edit field.
inline void ComboKey(HWND hCombo, UINT vk)
{
    COMBOBOXINFO cbi = {};
    cbi.cbSize = sizeof cbi;
    GetComboBoxInfo(hCombo, &cbi);
    HWND hTarget = cbi.hwndItem ? cbi.hwndItem : hCombo;
    SendMessageA(hTarget, WM_KEYDOWN, vk, 0);
    SendMessageA(hTarget, WM_KEYUP, vk, 0xC0000000);
}

// Down or Up, one entry at a time as a user steps through the list, until entry k is selected.
inline void ComboSelect(HWND hCombo, int k)
{
    for (int nTries = 0; nTries < 16; nTries++) {
        int nSel = (int)SendMessageA(hCombo, CB_GETCURSEL, 0, 0);
        if (nSel == k)
            return;
        ComboKey(hCombo, nSel < k ? VK_DOWN : VK_UP);
    }
    ADD_FAILURE() << "combo box did not reach entry " << k;
}

inline std::vector<BYTE> BitmapBits(HBITMAP h, SIZE *pSize = nullptr)
{
    BITMAP bm = {};
    if (!GetObjectA(h, sizeof bm, &bm))
        return {};
    if (pSize)
        *pSize = SIZE{bm.bmWidth, bm.bmHeight};
    std::vector<BYTE> bits(bm.bmWidthBytes * bm.bmHeight);
    GetBitmapBits(h, (LONG)bits.size(), bits.data());
    return bits;
}

// Bitmap 40 + k as LoadImageA gives it at cx by cy, for comparison.
inline std::vector<BYTE> ResourceBits(int k, int cx, int cy)
{
    HBITMAP h =
        (HBITMAP)LoadImageA(hGlobalInstance, MAKEINTRESOURCEA(IDB_PICTURE0 + k), IMAGE_BITMAP, cx, cy, LR_DEFAULTCOLOR);
    std::vector<BYTE> bits = BitmapBits(h);
    DeleteObject(h);
    return bits;
}

inline HBITMAP ShownBitmap(HWND hPage, int id)
{
    return (HBITMAP)SendDlgItemMessageA(hPage, id, STM_GETIMAGE, IMAGE_BITMAP, 0);
}

// Which picture a control shows: k for bitmap 40 + k at cx by cy, -1 for none or another one.
inline int ShownPicture(HWND hPage, int id, int cx = 64, int cy = 64)
{
    HBITMAP h = ShownBitmap(hPage, id);
    if (!h || GetObjectType(h) != OBJ_BITMAP)
        return -1;
    SIZE size = {0, 0};
    std::vector<BYTE> bits = BitmapBits(h, &size);
    if (size.cx != cx || size.cy != cy)
        return -1;
    for (int k = 0; k < 8; k++)
        if (bits == ResourceBits(k, cx, cy))
            return k;
    return -1;
}

// Every bitmap handle a test has seen on the pages, to check afterwards that each is gone.
struct SeenBitmaps {
    std::set<HBITMAP> all;
    void Note(HWND hPage, int id)
    {
        HBITMAP h = ShownBitmap(hPage, id);
        if (h)
            all.insert(h);
    }
    // Handles still alive, apart from those in keep.
    std::vector<HBITMAP> Alive(const std::set<HBITMAP> &keep = {}) const
    {
        std::vector<HBITMAP> alive;
        for (HBITMAP h : all)
            if (!keep.count(h) && GetObjectType(h) != 0)
                alive.push_back(h);
        return alive;
    }
};

// The real main window; Open() runs command 301 with drive(hSheet) inside the sheet's modal loop.
class SheetTest : public MainWindowTest {
protected:
    void Open(const std::function<void(HWND)> &drive)
    {
        HWND hSheet = NULL;
        LRESULT lr = -1;
        bool bClosedBeforeReturn = false;
        bool bDriven = RunModal(
            [&] {
                lr = SendMessageA(hWnd, WM_COMMAND, CM_SCREENSHEET, 0);
                bClosedBeforeReturn = hSheet && !IsWindow(hSheet);
            },
            [&](HWND h) {
                hSheet = h;
                drive(h);
            });
        EXPECT_TRUE(bDriven);
        EXPECT_EQ(lr, 0);
        EXPECT_TRUE(bClosedBeforeReturn) << "command 301 returned before the sheet was gone";
        EXPECT_TRUE(IsWindowEnabled(hWnd));
    }
};

// ---- The pages' templates and their state at start ----

struct ControlRow {
    int id;
    const char *cClass;
    const char *cText; // the template's text; the live window is compared for buttons, texts and edits
    int x, y, cx, cy;  // dialog units
    DWORD dwStyle;     // the whole style of the template item
    // what the live window keeps of the template's size: the platform sizes some controls itself
    enum { SIZE_BOTH, SIZE_WIDTH, SIZE_NONE } nSize;
};

inline std::string FromWide(const WCHAR *w)
{
    char c[256] = "";
    WideCharToMultiByte(1251, 0, w, -1, c, sizeof c, NULL, NULL);
    return c;
}

// Skips a menu, class or title field of a dialog template: none, an ordinal or a string.
inline const WORD *SkipSzOrOrd(const WORD *p)
{
    if (*p == 0)
        return p + 1;
    if (*p == 0xFFFF)
        return p + 2;
    while (*p++)
        ;
    return p;
}

inline const WORD *AlignDword(const WORD *p)
{
    return (const WORD *)(((ULONG_PTR)p + 3) & ~(ULONG_PTR)3);
}

// A class field as a name; the predefined ordinals by their names.
inline std::string ClassField(const WORD *p)
{
    if (*p != 0xFFFF)
        return FromWide((const WCHAR *)p);
    const char *cNames[] = {"Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"};
    return p[1] >= 0x80 && p[1] <= 0x85 ? cNames[p[1] - 0x80] : "?";
}

// The compiled page template: the shared size, font and styles, no menu or class, its caption,
// and its items exactly as the rows give them, in tab order.
inline void ExpectPageTemplate(int idTemplate, const char *cCaption, const std::vector<ControlRow> &rows)
{
    HRSRC hRes = FindResourceA(hGlobalInstance, MAKEINTRESOURCEA(idTemplate), (LPCSTR)RT_DIALOG);
    ASSERT_TRUE(hRes);
    const WORD *p = (const WORD *)LockResource(LoadResource(hGlobalInstance, hRes));
    ASSERT_TRUE(p);
    ASSERT_EQ(p[0], 1); // DLGTEMPLATEEX
    ASSERT_EQ(p[1], 0xFFFF);
    DWORD dwExStyle, dwStyle;
    memcpy(&dwExStyle, p + 4, 4);
    memcpy(&dwStyle, p + 6, 4);
    EXPECT_EQ(dwStyle, 0x90CF2044u);
    EXPECT_EQ(dwExStyle, (DWORD)WS_EX_CONTEXTHELP);
    ASSERT_EQ(p[8], rows.size());
    EXPECT_EQ((short)p[9], 0);
    EXPECT_EQ((short)p[10], 0);
    EXPECT_EQ((short)p[11], 240);
    EXPECT_EQ((short)p[12], 160);
    const WORD *q = p + 13;
    EXPECT_EQ(*q, 0) << "no menu";
    q = SkipSzOrOrd(q);
    EXPECT_EQ(*q, 0) << "no class";
    q = SkipSzOrOrd(q);
    EXPECT_EQ(FromWide((const WCHAR *)q), cCaption);
    q += lstrlenW((const WCHAR *)q) + 1;
    EXPECT_EQ(q[0], 8) << "point size";
    EXPECT_EQ(FromWide((const WCHAR *)(q + 3)), "MS Sans Serif");
    q += 3 + lstrlenW((const WCHAR *)(q + 3)) + 1;
    for (const ControlRow &row : rows) {
        SCOPED_TRACE(testing::Message() << "template item id " << row.id << " at " << row.x << "," << row.y);
        q = AlignDword(q);
        DWORD dwItemStyle, dwItemExStyle;
        int id;
        memcpy(&dwItemExStyle, q + 2, 4);
        memcpy(&dwItemStyle, q + 4, 4);
        memcpy(&id, q + 10, 4);
        EXPECT_EQ(id, row.id);
        EXPECT_EQ(dwItemStyle, row.dwStyle) << std::hex << dwItemStyle;
        EXPECT_EQ(dwItemExStyle, 0u);
        EXPECT_EQ((short)q[6], row.x);
        EXPECT_EQ((short)q[7], row.y);
        EXPECT_EQ((short)q[8], row.cx);
        EXPECT_EQ((short)q[9], row.cy);
        q += 12;
        EXPECT_EQ(_stricmp(ClassField(q).c_str(), row.cClass), 0) << ClassField(q);
        q = SkipSzOrOrd(q);
        EXPECT_EQ(*q == 0xFFFF ? std::string("#") : FromWide((const WCHAR *)q), row.cText);
        q = SkipSzOrOrd(q);
        q = (const WORD *)((const BYTE *)(q + 1) + *q); // creation data
    }
}

inline SIZE DialogUnits(HWND hPage, int cx, int cy)
{
    RECT r = {0, 0, cx, cy};
    MapDialogRect(hPage, &r);
    return SIZE{r.right, r.bottom};
}

// The live page: its children in tab (z) order, with their class, text and place.
inline void ExpectControls(HWND hPage, const std::vector<ControlRow> &rows)
{
    std::vector<HWND> children;
    for (HWND h = GetWindow(hPage, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        children.push_back(h);
    ASSERT_EQ(children.size(), rows.size());
    for (size_t i = 0; i < rows.size(); i++) {
        const ControlRow &row = rows[i];
        HWND h = children[i];
        SCOPED_TRACE(testing::Message() << "control " << i << " (id " << row.id << ")");
        EXPECT_EQ(GetDlgCtrlID(h), row.id);
        EXPECT_EQ(_stricmp(ClassOf(h).c_str(), row.cClass), 0) << ClassOf(h);
        bool bTextShown = !_stricmp(row.cClass, "Button") || !_stricmp(row.cClass, "Edit") ||
                          (!_stricmp(row.cClass, "Static") && (row.dwStyle & SS_TYPEMASK) != SS_BITMAP);
        if (bTextShown) {
            EXPECT_EQ(WindowText(h), row.cText);
        }
        RECT rWant = {row.x, row.y, row.x, row.y};
        MapDialogRect(hPage, &rWant);
        SIZE sWant = DialogUnits(hPage, row.cx, row.cy);
        RECT r;
        GetWindowRect(h, &r);
        MapWindowPoints(NULL, hPage, (POINT *)&r, 2);
        EXPECT_EQ(r.left, rWant.left);
        EXPECT_EQ(r.top, rWant.top);
        if (row.nSize != ControlRow::SIZE_NONE) {
            EXPECT_EQ(r.right - r.left, sWant.cx);
        }
        if (row.nSize == ControlRow::SIZE_BOTH) {
            EXPECT_EQ(r.bottom - r.top, sWant.cy);
        }
        EXPECT_TRUE(IsWindowVisible(h));
        EXPECT_EQ(!!(GetWindowLongA(h, GWL_STYLE) & WS_TABSTOP), !!(row.dwStyle & WS_TABSTOP));
    }
}

inline std::string ListText(HWND hList, int k, UINT uGetText = LB_GETTEXT)
{
    char c[64] = "";
    SendMessageA(hList, uGetText, k, (LPARAM)c);
    return c;
}

inline std::vector<std::string> ListTexts(HWND hList, UINT uCount, UINT uGetText)
{
    std::vector<std::string> texts;
    int n = (int)SendMessageA(hList, uCount, 0, 0);
    for (int k = 0; k < n; k++)
        texts.push_back(ListText(hList, k, uGetText));
    return texts;
}

inline std::vector<std::string> Numbered(const char *cFormat)
{
    std::vector<std::string> texts;
    for (int k = 1; k <= 8; k++) {
        char c[32];
        sprintf(c, cFormat, k);
        texts.push_back(c);
    }
    return texts;
}

inline SIZE WindowSize(HWND h)
{
    RECT r;
    GetWindowRect(h, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

inline void ExpectBackgroundAtStart(HWND hPage)
{
    SCOPED_TRACE("background page at start");
    HWND hList = GetDlgItem(hPage, IDC_BG_LIST), hCombo = GetDlgItem(hPage, IDC_BG_PLACEMENT);
    EXPECT_EQ(ListTexts(hList, LB_GETCOUNT, LB_GETTEXT), Numbered("Картинка №%d"));
    EXPECT_EQ(SendMessageA(hList, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(ListTexts(hCombo, CB_GETCOUNT, CB_GETLBTEXT),
              (std::vector<std::string>{"замостить", "по центру", "растянуть"}));
    EXPECT_EQ(SendMessageA(hCombo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(ShownPicture(hPage, IDC_SHEET_PICTURE), 0);
    SIZE s = WindowSize(GetDlgItem(hPage, IDC_SHEET_PICTURE));
    EXPECT_EQ(s.cx, 64);
    EXPECT_EQ(s.cy, 64);
}

inline void ExpectSaverAtStart(HWND hPage)
{
    SCOPED_TRACE("screensaver page at start");
    HWND hCombo = GetDlgItem(hPage, IDC_SAVER_LIST), hSpin = GetDlgItem(hPage, IDC_SAVER_SPIN);
    EXPECT_EQ(ListTexts(hCombo, CB_GETCOUNT, CB_GETLBTEXT), Numbered("Заствка №%d"));
    EXPECT_EQ(SendMessageA(hCombo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(WindowText(hCombo), "Заствка №1");
    EXPECT_EQ(ShownPicture(hPage, IDC_SHEET_PICTURE), 0);
    EXPECT_EQ(WindowText(GetDlgItem(hPage, IDC_SAVER_INTERVAL)), "10");
    EXPECT_EQ(SendMessageA(hSpin, UDM_GETPOS, 0, 0), 10) << "position 10, no error";
    EXPECT_EQ(SendMessageA(hSpin, UDM_GETRANGE, 0, 0), MAKELONG(9999, 0));
    EXPECT_EQ((HWND)SendMessageA(hSpin, UDM_GETBUDDY, 0, 0), GetDlgItem(hPage, IDC_SAVER_INTERVAL));
    EXPECT_EQ(SendDlgItemMessageA(hPage, IDC_SAVER_PASSWORD, BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

inline void ExpectSettingsAtStart(HWND hPage)
{
    SCOPED_TRACE("settings page at start");
    HWND hTrack = GetDlgItem(hPage, IDC_SET_TRACK), hCombo = GetDlgItem(hPage, IDC_SET_COLORS);
    EXPECT_EQ(SendMessageA(hTrack, TBM_GETPOS, 0, 0), 0);
    EXPECT_EQ(SendMessageA(hTrack, TBM_GETRANGEMIN, 0, 0), 0);
    EXPECT_EQ(SendMessageA(hTrack, TBM_GETRANGEMAX, 0, 0), 7);
    // the template's text, with the Cyrillic letter in the middle
    EXPECT_EQ(WindowText(GetDlgItem(hPage, IDC_SET_RESLABEL)), "1\xF5"
                                                               "1");
    EXPECT_EQ(ShownPicture(hPage, IDC_SHEET_PICTURE), 0);
    EXPECT_EQ(ShownPicture(hPage, IDC_SET_STRIP, 142, 24), 0);
    SIZE s = WindowSize(GetDlgItem(hPage, IDC_SET_STRIP));
    EXPECT_EQ(s.cx, 142);
    EXPECT_EQ(s.cy, 24);
    EXPECT_EQ(ListTexts(hCombo, CB_GETCOUNT, CB_GETLBTEXT), Numbered("Набор цветов №%d"));
    EXPECT_EQ(SendMessageA(hCombo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(WindowText(hCombo), "Набор цветов №1");
}

#endif
