// The basket dialog itself: its template, its state at every opening, its commands.
#include <cstring>
#include "BasketTesting.h"

namespace {

// One table of these rows serves both the test that reads the compiled resource and the one that
// walks the live windows. Positions and sizes are in dialog units. Several controls share the id
// -1, so rows are matched by position, not by id.
struct ControlSpec {
    int nId;
    const char *cClass;
    const char *cText;
    int x, y, cx, cy;
    LONG lStyle; // beyond WS_CHILD | WS_VISIBLE
};

const LONG kNumber = SS_RIGHT;
const LONG kLabel = SS_LEFT;
const LONG kFrame = SS_ETCHEDFRAME;
const LONG kBar = WS_BORDER;
const LONG kEdit = WS_BORDER | WS_TABSTOP | ES_NUMBER | ES_READONLY | ES_RIGHT;
// UDS_AUTOBUDDY takes the window just before the up-down in z order as its buddy, so in kTemplate
// each spin row has to come straight after its edit row.
const LONG kUpDown = UDS_SETBUDDYINT | UDS_AUTOBUDDY | UDS_NOTHOUSANDS;
const LONG kButton = BS_PUSHBUTTON | BS_CENTER | WS_TABSTOP;
const char kProgress[] = "msctls_progress32";
const char kSpin[] = "msctls_updown32";

// The 48 controls in template order, which is the z and tab order.
const ControlSpec kTemplate[] = {
    {101, "Button", "Корзина", 4, 4, 208, 76, BS_GROUPBOX | WS_GROUP},
    {102, kProgress, "", 8, 16, 112, 12, kBar},
    {-1, "Static", "Всего:", 124, 16, 24, 8, kLabel},
    {560, "Static", "0", 156, 16, 52, 8, kNumber},
    {561, "Static", "0", 156, 32, 52, 8, kNumber},
    {103, kProgress, "", 8, 32, 112, 12, kBar},
    {-1, "Static", "Белых:", 124, 32, 24, 8, kLabel},
    {562, "Static", "0", 156, 48, 52, 8, kNumber},
    {104, kProgress, "", 8, 48, 112, 12, kBar},
    {-1, "Static", "Красных:", 124, 48, 32, 8, kLabel},
    {563, "Static", "0", 156, 64, 52, 8, kNumber},
    {105, kProgress, "", 8, 64, 112, 12, kBar},
    {-1, "Static", "Синих:", 124, 64, 24, 8, kLabel},
    {-1, "Static", "Поток 1:", 8, 98, 60, 8, kLabel},
    {-1, "Static", "Поток 2:", 8, 110, 60, 8, kLabel},
    {-1, "Static", "Поток 3:", 8, 123, 60, 8, kLabel},
    {-1, "Static", "Белых:", 60, 84, 24, 8, kLabel},
    {-1, "Static", "Красных:", 96, 84, 32, 8, kLabel},
    {-1, "Static", "Синих:", 144, 84, 24, 8, kLabel},
    {-1, "Static", "Frame1", 90, 86, 1, 43, kFrame},
    {-1, "Static", "Frame2", 136, 86, 1, 43, kFrame},
    {-1, "Static", "Frame3", 4, 108, 168, 1, kFrame},
    {-1, "Static", "Frame4", 4, 121, 168, 1, kFrame},
    {-1, "Static", "Frame7", 45, 87, 1, 43, kFrame},
    {-1, "Static", "Frame8", 5, 96, 168, 1, kFrame},
    {1562, "Static", "0", 140, 98, 20, 8, kNumber},
    {2562, "Static", "0", 140, 112, 20, 8, kNumber},
    {3562, "Static", "0", 140, 125, 20, 8, kNumber},
    {3561, "Static", "0", 97, 124, 20, 8, kNumber},
    {2561, "Static", "0", 97, 111, 20, 8, kNumber},
    {1561, "Static", "0", 97, 97, 20, 8, kNumber},
    {3560, "Static", "0", 53, 125, 20, 8, kNumber},
    {2560, "Static", "0", 53, 112, 20, 8, kNumber},
    {1560, "Static", "0", 53, 98, 20, 8, kNumber},
    {106, "Button", "Синхронизировать всё", 4, 140, 100, 12, BS_AUTOCHECKBOX | WS_TABSTOP},
    {107, "Button", "Конец", 220, 139, 50, 14, kButton},
    {21, "Edit", "10", 224, 44, 20, 12, kEdit},
    {11, kSpin, "UpDown2", 244, 44, 11, 12, kUpDown},
    {20, "Edit", "10", 224, 12, 20, 12, kEdit},
    {10, kSpin, "UpDown3", 244, 12, 11, 12, kUpDown},
    {22, "Edit", "10", 176, 96, 20, 12, kEdit},
    {12, kSpin, "UpDown4", 196, 96, 11, 12, kUpDown},
    {23, "Edit", "10", 176, 109, 20, 12, kEdit},
    {13, kSpin, "UpDown5", 196, 109, 11, 12, kUpDown},
    {24, "Edit", "10", 176, 122, 20, 12, kEdit},
    {14, kSpin, "UpDown7", 196, 122, 11, 12, kUpDown},
    {118, "Button", "Старт", 220, 96, 50, 14, kButton},
    {119, "Button", "Стоп", 220, 112, 50, 14, kButton},
};

// MapDialogRect scales by the dialog's own font, so a result holds for this hDlg. It maps the far
// edges x + cx and y + cy, so a size free of the position's rounding is asked for with 0, 0 as the
// origin.
RECT DialogUnits(HWND hDlg, int x, int y, int cx, int cy)
{
    RECT r = {x, y, x + cx, y + cy};
    MapDialogRect(hDlg, &r);
    return r;
}

// Dialog template 12 as compiled into the module: what the dialog manager builds from.
struct TemplateItem {
    DWORD dwStyle = 0, dwExStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0, nId = 0;
    std::string cClass, cText;
};
struct DialogTemplate {
    DWORD dwStyle = 0, dwExStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::string cMenu, cClass, cCaption, cFont;
    int nPoints = 0;
    std::vector<TemplateItem> items;
};

// A cursor over the raw resource. Each read moves p past its field and no length is kept, so calls
// must follow the stored field order exactly: one field left out shifts everything read after it.
class TemplateReader {
public:
    explicit TemplateReader(const BYTE *p) : pStart(p), p(p) {}
    WORD Word()
    {
        WORD w;
        memcpy(&w, p, 2);
        p += 2;
        return w;
    }
    DWORD Dword()
    {
        DWORD d;
        memcpy(&d, p, 4);
        p += 4;
        return d;
    }
    // Coordinates are signed: a stored 0xFFFF comes back as -1, not 65535.
    short Short() { return (short)Word(); }
    // Rounds the offset from the template's start up to a multiple of four: 26 becomes 28, and 28
    // stays 28.
    void AlignDword() { p = pStart + ((p - pStart + 3) & ~3); }
    std::string String()
    {
        std::wstring w;
        // The terminating zero is consumed too, which leaves p on the next field.
        for (WORD c = Word(); c; c = Word())
            w += (wchar_t)c;
        char cAnsi[512] = "";
        // The result equals a narrow literal with Cyrillic letters only if the process code page
        // is the one that literal is encoded in.
        WideCharToMultiByte(CP_ACP, 0, w.c_str(), -1, cAnsi, sizeof cAnsi, NULL, NULL);
        return cAnsi;
    }
    // a name or an ordinal; the predefined control classes by name
    std::string NameOrOrdinal()
    {
        WORD w;
        // Looks at the first word without moving p, because in the string case that word is
        // already the first character and String() has to read it.
        memcpy(&w, p, 2);
        if (w == 0) {
            p += 2;
            return "";
        }
        if (w != 0xFFFF)
            return String();
        p += 2;
        WORD nOrd = Word();
        static const char *cClasses[] = {"Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"};
        // The ordinal's distance from 0x80 is the index: 0x82 gives 2, "Static". An ordinal
        // outside the six comes back as a number, 12 as "#12".
        if (nOrd >= 0x80 && nOrd <= 0x85)
            return cClasses[nOrd - 0x80];
        return "#" + std::to_string(nOrd);
    }

private:
    const BYTE *pStart, *p;
};

// Walks the extended template in storage order; the bare reads step over fields that are not
// compared, such as help ids. A missing resource records a failure and yields a template without
// items, which the caller's check of the item count then stops on.
DialogTemplate ReadTemplate(int nId)
{
    DialogTemplate t;
    HRSRC hRes = FindResourceA(hGlobalInstance, MAKEINTRESOURCEA(nId), (LPCSTR)RT_DIALOG);
    EXPECT_TRUE(hRes);
    if (!hRes)
        return t;
    TemplateReader r((const BYTE *)LockResource(LoadResource(hGlobalInstance, hRes)));
    EXPECT_EQ(r.Word(), 1) << "DIALOGEX version";
    EXPECT_EQ(r.Word(), 0xFFFF) << "DIALOGEX signature";
    r.Dword();
    // In the extended format the extended style is stored before the style, here and in each item.
    t.dwExStyle = r.Dword();
    t.dwStyle = r.Dword();
    int nItems = r.Word();
    t.x = r.Short();
    t.y = r.Short();
    t.cx = r.Short();
    t.cy = r.Short();
    t.cMenu = r.NameOrOrdinal();
    t.cClass = r.NameOrOrdinal();
    t.cCaption = r.String();
    // The font block exists only under DS_SETFONT; read without that flag, it would swallow the
    // start of the first item. The two words dropped between size and face name hold the weight,
    // and the italic and charset bytes.
    if (t.dwStyle & DS_SETFONT) {
        t.nPoints = r.Word();
        r.Word();
        r.Word();
        t.cFont = r.String();
    }
    for (int k = 0; k < nItems; k++) {
        // The strings before an item can end on any word, while each item starts on a four-byte
        // boundary.
        r.AlignDword();
        TemplateItem i;
        r.Dword();
        i.dwExStyle = r.Dword();
        i.dwStyle = r.Dword();
        i.x = r.Short();
        i.y = r.Short();
        i.cx = r.Short();
        i.cy = r.Short();
        // The id is 32 bits wide in this format, so a stored 0xFFFFFFFF becomes the -1 that
        // kTemplate uses.
        i.nId = (int)r.Dword();
        i.cClass = r.NameOrOrdinal();
        i.cText = r.NameOrOrdinal();
        // The count is in bytes but is skipped by words: 3 bytes take two reads, and the alignment
        // before the next item absorbs the odd one.
        WORD nExtra = r.Word();
        for (WORD b = 0; b < nExtra; b += 2)
            r.Word();
        t.items.push_back(i);
    }
    return t;
}

// Reads the resource without creating a window, so no platform sizing gets in the way. Styles are
// compared for equality, and an extra bit fails here as surely as a missing one.
TEST(Lab5Template, ExactlyAsGiven)
{
    DialogTemplate t = ReadTemplate(IDD_LAB5);
    EXPECT_EQ(t.dwStyle, (DWORD)(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME |
                                 DS_SETFONT | DS_3DLOOK | DS_CONTEXTHELP));
    EXPECT_EQ(t.dwExStyle, (DWORD)(WS_EX_DLGMODALFRAME | WS_EX_CONTEXTHELP));
    EXPECT_EQ(t.x, 0);
    EXPECT_EQ(t.y, 0);
    EXPECT_EQ(t.cx, 275);
    EXPECT_EQ(t.cy, 155);
    EXPECT_EQ(t.cMenu, "");
    EXPECT_EQ(t.cClass, "");
    EXPECT_EQ(t.cCaption, "Лабораторная работа №5");
    EXPECT_EQ(t.nPoints, 8);
    EXPECT_EQ(t.cFont, "MS Sans Serif");
    // Has to stop the test on a mismatch, since the loop indexes kTemplate by the template's own
    // item count.
    ASSERT_EQ(t.items.size(), sizeof kTemplate / sizeof kTemplate[0]);
    for (size_t k = 0; k < t.items.size(); k++) {
        const ControlSpec &c = kTemplate[k];
        const TemplateItem &i = t.items[k];
        SCOPED_TRACE(testing::Message() << "control #" << k + 1 << " id " << c.nId);
        EXPECT_EQ(i.nId, c.nId);
        // Window class names are case-insensitive, so the spelling in the resource may differ in
        // case.
        EXPECT_EQ(_stricmp(i.cClass.c_str(), c.cClass), 0) << i.cClass;
        // the edits' "1" is what the template says; the dialog shows 10 once it is set up
        EXPECT_EQ(i.cText, !_stricmp(c.cClass, "Edit") ? "1" : c.cText);
        EXPECT_EQ(i.x, c.x);
        EXPECT_EQ(i.y, c.y);
        EXPECT_EQ(i.cx, c.cx);
        EXPECT_EQ(i.cy, c.cy);
        EXPECT_EQ(i.dwStyle, (DWORD)(WS_CHILD | WS_VISIBLE | c.lStyle)) << std::hex << i.dwStyle;
        EXPECT_EQ(i.dwExStyle, 0u);
    }
}

using Lab5 = BasketDialog;

// The checks run while the dialog is open; the click on IDC_BASKET_END at the end closes it and
// lets Open return.
TEST_F(Lab5, BuiltFromTheTemplate)
{
    EXPECT_TRUE(Open([&](HWND hDlg) {
        EXPECT_EQ(WindowText(hDlg), "Лабораторная работа №5");
        EXPECT_EQ(GetWindow(hDlg, GW_OWNER), hWnd);
        EXPECT_FALSE(IsWindowEnabled(hWnd)) << "modal: the main window waits";
        LONG lStyle = GetWindowLongA(hDlg, GWL_STYLE);
        const LONG lDialog = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME |
                             DS_SETFONT | DS_3DLOOK | DS_CONTEXTHELP;
        EXPECT_EQ(lStyle & lDialog, lDialog);
        EXPECT_FALSE(lStyle & (WS_THICKFRAME | WS_MAXIMIZEBOX | WS_CHILD));
        LONG lEx = GetWindowLongA(hDlg, GWL_EXSTYLE);
        EXPECT_EQ(lEx & (WS_EX_DLGMODALFRAME | WS_EX_CONTEXTHELP), WS_EX_DLGMODALFRAME | WS_EX_CONTEXTHELP);

        // A template's size is that of the client area, so the frame and caption do not count in
        // the comparison.
        RECT rClient, rSize = DialogUnits(hDlg, 0, 0, 275, 155);
        GetClientRect(hDlg, &rClient);
        EXPECT_EQ(rClient.right, rSize.right);
        EXPECT_EQ(rClient.bottom, rSize.bottom);
        // the client area at 0,0 of the owner's client area
        POINT pOrigin = {0, 0}, pClient = {0, 0};
        ClientToScreen(hWnd, &pOrigin);
        ClientToScreen(hDlg, &pClient);
        EXPECT_EQ(pClient.x, pOrigin.x);
        EXPECT_EQ(pClient.y, pOrigin.y);

        // every control, in z order, which is the tab order
        size_t k = 0;
        // The ASSERT inside catches a control too many before kTemplate is read past its end; the
        // count after the loop catches one too few.
        for (HWND h = GetWindow(hDlg, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT), k++) {
            ASSERT_LT(k, sizeof kTemplate / sizeof kTemplate[0]) << "more controls than the template";
            const ControlSpec &c = kTemplate[k];
            SCOPED_TRACE(testing::Message() << "control #" << k + 1 << " id " << c.nId);
            EXPECT_EQ(GetDlgCtrlID(h), c.nId);
            EXPECT_EQ(_stricmp(ClassOf(h).c_str(), c.cClass), 0) << ClassOf(h);
            EXPECT_EQ(WindowText(h), c.cText);
            // The dialog manager converts place and size apart, each rounded down. Wine's
            // up-down narrows itself and its buddy when it takes it, and its progress bar
            // drops its border: the template test above holds the exact figures.
            RECT rAt = DialogUnits(hDlg, c.x, c.y, 0, 0), rSize = DialogUnits(hDlg, 0, 0, c.cx, c.cy);
            RECT rHave = RectInParent(h);
            EXPECT_EQ(rHave.left, rAt.left);
            EXPECT_EQ(rHave.top, rAt.top);
            EXPECT_EQ(rHave.bottom - rHave.top, rSize.bottom);
            // Narrowing by up to four pixels is accepted: a mapped width of 30 may come out as 26
            // to 30, but never wider.
            if (!_stricmp(c.cClass, "Edit") || !_stricmp(c.cClass, kSpin)) {
                EXPECT_LE(rHave.right - rHave.left, rSize.right);
                EXPECT_GE(rHave.right - rHave.left, rSize.right - 4);
            } else {
                EXPECT_EQ(rHave.right - rHave.left, rSize.right);
            }
            // The border bit is masked out so that a control that dropped it still passes. The
            // other wanted bits must be present, while additional ones are let through here.
            LONG lWant = (WS_CHILD | WS_VISIBLE | c.lStyle) & ~WS_BORDER;
            LONG lHave = GetWindowLongA(h, GWL_STYLE);
            EXPECT_EQ(lHave & lWant, lWant) << std::hex << lHave;
            // Compared both ways, because an extra WS_TABSTOP or WS_GROUP would pass the check
            // above and yet change how the keyboard moves through the dialog.
            EXPECT_EQ(lHave & (WS_TABSTOP | WS_GROUP), lWant & (WS_TABSTOP | WS_GROUP)) << std::hex << lHave;
            // The low five bits hold a kind, not separate flags. SS_LEFT is 0, so the mask check
            // alone would accept a static with SS_RIGHT, which is 2, in its place.
            if (!_stricmp(c.cClass, "Button") || !_stricmp(c.cClass, "Static")) {
                EXPECT_EQ(lHave & 0x1F, lWant & 0x1F) << "kind of button or static, " << std::hex << lHave;
            }
        }
        EXPECT_EQ(k, 48u);
        ClickButton(hDlg, IDC_BASKET_END);
    }));
}

// Each round leaves something behind on purpose: a full basket and a cleared hGlobalDlg before
// opening, and periods of 3 before closing. The second round therefore fails if any of it
// survives.
TEST_F(Lab5, EveryOpeningStartsAfresh)
{
    for (int nOpening = 0; nOpening < 2; nOpening++) {
        SCOPED_TRACE(nOpening ? "second opening" : "first opening");
        FillBasket(BASKET_SLOTS);
        hGlobalDlg = NULL;
        EXPECT_TRUE(Open([&](HWND hDlg) {
            EXPECT_EQ(hGlobalDlg, hDlg);
            EXPECT_EQ(Occupied(), 0) << "the basket is emptied";
            for (int k = 0; k < BASKET_THREADS; k++) {
                HWND hSpin = GetDlgItem(hDlg, IDC_BASKET_SPIN0 + k);
                EXPECT_EQ((HWND)SendMessageA(hSpin, UDM_GETBUDDY, 0, 0), GetDlgItem(hDlg, IDC_BASKET_EDIT0 + k));
                EXPECT_EQ(LOWORD(SendMessageA(hSpin, UDM_GETPOS, 0, 0)), 10);
                // The upper limit is in the low word and the lower one in the high word.
                LRESULT lrRange = SendMessageA(hSpin, UDM_GETRANGE, 0, 0);
                EXPECT_EQ(LOWORD(lrRange), 100);
                EXPECT_EQ(HIWORD(lrRange), 1);
                EXPECT_EQ(ItemText(hDlg, IDC_BASKET_EDIT0 + k), "10");
            }
            for (int q = 0; q < BASKET_VALUES; q++) {
                EXPECT_EQ(hProgress[q], GetDlgItem(hDlg, IDC_BASKET_BAR0 + q));
                // TRUE asks for the low limit, FALSE for the high one.
                EXPECT_EQ(SendMessageA(hProgress[q], PBM_GETRANGE, TRUE, 0), 0);
                EXPECT_EQ(SendMessageA(hProgress[q], PBM_GETRANGE, FALSE, 0), 50);
                EXPECT_EQ(SendMessageA(hProgress[q], PBM_GETPOS, 0, 0), 0);
                EXPECT_EQ(ItemText(hDlg, IDC_BASKET_NUM0 + q), "0");
            }
            for (int t = 1; t <= BASKET_COUNTERS; t++)
                for (int c = 0; c < 3; c++)
                    EXPECT_EQ(ItemText(hDlg, CellId(t, c)), "0");
            // The box shows the mode in force, so this holds only if trysynch is 0 when the test
            // begins; the test below that switches it puts it back.
            EXPECT_EQ(SendDlgItemMessageA(hDlg, IDC_BASKET_SYNCH, BM_GETCHECK, 0, 0), BST_UNCHECKED);
            // bound to the library beside the program
            HMODULE hModule = GetModuleHandleA("Quorrel.dll");
            ASSERT_TRUE(hModule);
            EXPECT_EQ((FARPROC)PUSHBALL, GetProcAddress(hModule, "PUSHBALL"));
            EXPECT_EQ((FARPROC)COLORBALL, GetProcAddress(hModule, "COLORBALL"));
            EXPECT_EQ((FARPROC)COUNTBALL, GetProcAddress(hModule, "COUNTBALL"));
            // a period changed now is gone at the next opening
            SetPeriods(hDlg, 3);
            PostMessageA(hDlg, WM_CLOSE, 0, 0);
        }));
    }
}

TEST_F(Lab5, EnterAndEscDoNothingEndAndCloseBoxEndIt)
{
    EXPECT_TRUE(Open([&](HWND hDlg) {
        HWND hCheck = GetDlgItem(hDlg, IDC_BASKET_SYNCH);
        // keys go through the dialog manager, as typed keys do
        PostMessageA(hCheck, WM_KEYDOWN, VK_RETURN, 0);
        PostMessageA(hCheck, WM_KEYDOWN, VK_ESCAPE, 0);
        // Posted keys are handled only once messages are pumped, so without this the dialog would
        // be checked before they had any effect.
        PumpFor(200);
        EXPECT_TRUE(IsWindowVisible(hDlg));
        // The direct call shows the dialog procedure's own answer, which SendMessageA does not
        // pass on for a command; the sent message then goes the normal way. No control has the ids
        // 0 and 999.
        for (WPARAM id : {IDOK, IDCANCEL, 0, 999}) {
            EXPECT_EQ(lab5(hDlg, WM_COMMAND, id, 0), TRUE) << id;
            SendMessageA(hDlg, WM_COMMAND, id, 0);
            EXPECT_TRUE(IsWindowVisible(hDlg)) << id;
        }
        EXPECT_EQ(lab5(hDlg, WM_TIMER, 0, 0), FALSE) << "unhandled messages answer FALSE";
        // Cleared first, so that the 1 below can only come from this click.
        tryexit = 0;
        ClickButton(hDlg, IDC_BASKET_END);
        EXPECT_EQ(tryexit, 1);
    }));
    EXPECT_TRUE(IsWindowEnabled(hWnd));
    EXPECT_TRUE(GetModuleHandleA("Quorrel.dll")) << "\"Конец\" leaves the library loaded";

    EXPECT_TRUE(Open([&](HWND hDlg) {
        tryexit = 0;
        // the close box: the system command that default handling turns into WM_CLOSE
        PostMessageA(hDlg, WM_SYSCOMMAND, SC_CLOSE, 0);
    }));
    EXPECT_EQ(tryexit, 1);
}

// The mode outlives the dialog, and the box shows it at every opening, whichever way the one
// before closed; a click counts from what the box shows.
TEST_F(Lab5, CheckBoxShowsTheModeInForceAtEveryOpening)
{
    trysynch = 0;
    // each opening: the clicks made in it, and whether it ends by the close box or by "Конец"
    const struct {
        int nClicks;
        bool bCloseBox;
    } openings[] = {{1, false}, {1, true}, {1, true}, {2, false}, {0, true}};
    // The expected mode, kept apart from trysynch. The openings begin with 0, 1, 0, 1, 1: the
    // second and fifth find the box checked after "Конец", the fourth after the close box, and two
    // clicks in the fourth bring it back to 1.
    int nMode = 0;
    for (size_t k = 0; k < sizeof openings / sizeof openings[0]; k++) {
        SCOPED_TRACE(testing::Message() << "opening " << k + 1 << ", the mode in force " << nMode);
        EXPECT_TRUE(Open([&](HWND hDlg) {
            HWND hCheck = GetDlgItem(hDlg, IDC_BASKET_SYNCH);
            EXPECT_EQ(SendMessageA(hCheck, BM_GETCHECK, 0, 0), nMode ? BST_CHECKED : BST_UNCHECKED)
                << "the box does not show the mode in force";
            EXPECT_EQ(trysynch, nMode);
            for (int n = 0; n < openings[k].nClicks; n++) {
                SendMessageA(hCheck, BM_CLICK, 0, 0);
                nMode = 1 - nMode;
                EXPECT_EQ(SendMessageA(hCheck, BM_GETCHECK, 0, 0), nMode ? BST_CHECKED : BST_UNCHECKED);
                EXPECT_EQ(trysynch, nMode) << "click " << n + 1;
            }
            if (openings[k].bCloseBox)
                PostMessageA(hDlg, WM_SYSCOMMAND, SC_CLOSE, 0);
            else
                ClickButton(hDlg, IDC_BASKET_END);
        }));
    }
    // The mode would otherwise carry over into the next test that opens the dialog.
    trysynch = 0;
}

} // namespace
