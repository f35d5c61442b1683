// The GDI rules Windows enforces and Wine lets pass, judged on every call the program makes
// while it draws and measures: the drawing dialog's ticks, clips, recording and playing, the
// main window's paint, About and the fitting of texts, the wizard's pages.
#include "GdiRules.h"
#include "Lab4Drive.h"
#include "SheetDrive.h"
#include "textfit/TextFit.h"

namespace {

std::string Lines(const std::vector<std::string> &lines)
{
    std::string c;
    for (const std::string &l : lines)
        c += "\n  " + l;
    return c.empty() ? " none" : c;
}

// Every breach and every DC still held, for a failure message.
#define EXPECT_NO_BREACH(rules) EXPECT_TRUE((rules).Breaches().empty()) << "breaches:" << Lines((rules).Breaches())
#define EXPECT_NONE_HELD(rules) \
    EXPECT_TRUE((rules).Held().empty()) << "still held: " << GdiRules::Describe((rules).Held())

bool HasBreach(const GdiRules &rules, const std::string &cPart)
{
    for (const std::string &b : rules.Breaches())
        if (b.find(cPart) != std::string::npos)
            return true;
    return false;
}

// The watch itself: each rule broken once by the test's own calls, which pass through the same
// import table as the program's; a watch that misses one would pass every case below.
TEST(GdiRulesWatch, SeesEachBreachAndNoneWhereWindowsAllowsIt)
{
    HWND hWnd = CreateWindowExA(0, "static", "watched", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, NULL, NULL,
                                hGlobalInstance, NULL);
    ASSERT_TRUE(hWnd);
    const struct Case {
        const char *cName;
        std::function<void()> breach;
        const char *cSeen; // a part of the breach's line; NULL: no breach
    } cases[] = {
        {"a pen deleted while selected into a window's DC",
         [&] {
             HDC hdc = GetDC(hWnd);
             HPEN hPen = CreatePen(PS_DOT, 0, RGB(1, 2, 3));
             HGDIOBJ hOld = SelectObject(hdc, hPen);
             DeleteObject(hPen);
             SelectObject(hdc, hOld);
             ReleaseDC(hWnd, hdc);
         },
         "DeleteObject of a pen still selected into the DC of GetDC on \"watched\""},
        {"a brush deleted while selected into a recording",
         [&] {
             HDC hMeta = CreateEnhMetaFileA(NULL, NULL, NULL, NULL);
             HBRUSH hBrush = CreateHatchBrush(HS_CROSS, RGB(4, 5, 6));
             HGDIOBJ hOld = SelectObject(hMeta, hBrush);
             DeleteObject(hBrush);
             SelectObject(hMeta, hOld);
             DeleteEnhMetaFile(CloseEnhMetaFile(hMeta));
         },
         "DeleteObject of a brush still selected into the DC of CreateEnhMetaFileA"},
        {"a font and a bitmap deleted while selected into a memory DC",
         [&] {
             HDC hdc = CreateCompatibleDC(NULL);
             HFONT hFont = CreateFontA(12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
             HBITMAP hBitmap = CreateBitmap(4, 4, 1, 1, NULL);
             HGDIOBJ hOldFont = SelectObject(hdc, hFont), hOldBitmap = SelectObject(hdc, hBitmap);
             DeleteObject(hFont);
             DeleteObject(hBitmap);
             SelectObject(hdc, hOldFont);
             SelectObject(hdc, hOldBitmap);
             DeleteDC(hdc);
         },
         "DeleteObject of a font still selected into the DC of CreateCompatibleDC"},
        {"a font deleted that a window draws with",
         [&] {
             HFONT hFont = CreateFontA(12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
             SendMessageA(hWnd, WM_SETFONT, (WPARAM)hFont, FALSE);
             DeleteObject(hFont);
             SendMessageA(hWnd, WM_SETFONT, 0, FALSE);
         },
         "DeleteObject of a font that \"watched\" (Static) still draws with"},
        {"a brush deleted twice",
         [&] {
             HBRUSH hBrush = CreateSolidBrush(RGB(7, 8, 9));
             DeleteObject(hBrush);
             DeleteObject(hBrush);
         },
         "which is no live object"},
        {"a window's DC given back twice",
         [&] {
             HDC hdc = GetDC(hWnd);
             ReleaseDC(hWnd, hdc);
             ReleaseDC(hWnd, hdc);
         },
         "ReleaseDC of the DC of GetDC on \"watched\" (Static), given back already"},
        {"a paint DC given back with ReleaseDC",
         [&] {
             InvalidateRect(hWnd, NULL, FALSE);
             PAINTSTRUCT ps;
             HDC hdc = BeginPaint(hWnd, &ps);
             ReleaseDC(hWnd, hdc);
             EndPaint(hWnd, &ps);
         },
         "ReleaseDC of the DC of BeginPaint on \"watched\" (Static), which ReleaseDC does not give back"},
        {"a DC drawn on after it was given back",
         [&] {
             HDC hdc = GetDC(hWnd);
             ReleaseDC(hWnd, hdc);
             Rectangle(hdc, 0, 0, 5, 5);
         },
         "Rectangle on the DC of GetDC on \"watched\" (Static) after it was given back"},
        {"a region deleted while it clips: the DC has a copy",
         [&] {
             HDC hdc = GetDC(hWnd);
             HRGN hRgn = CreateEllipticRgn(0, 0, 50, 50);
             SelectObject(hdc, hRgn);
             DeleteObject(hRgn);
             SelectClipRgn(hdc, NULL);
             ReleaseDC(hWnd, hdc);
         },
         NULL},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cName);
        GdiRules rules;
        ASSERT_TRUE(rules.Hooked());
        c.breach();
        if (c.cSeen)
            EXPECT_TRUE(HasBreach(rules, c.cSeen)) << "breaches:" << Lines(rules.Breaches());
        else
            EXPECT_NO_BREACH(rules);
        EXPECT_NONE_HELD(rules);
    }
    {
        GdiRules rules;
        HDC hdc = GetDC(hWnd);
        ASSERT_EQ(rules.Held().size(), 1u);
        EXPECT_EQ(rules.Held()[0].hdc, hdc);
        ReleaseDC(hWnd, hdc);
        EXPECT_NONE_HELD(rules);
    }
    DestroyWindow(hWnd);
}

// ---- the drawing dialog ----

class Drawing : public Lab4 {
protected:
    // Ticks with every fill and every line, one tick each pair.
    static void EveryFillAndLine(HWND hDlg)
    {
        for (int f = 0; f <= POS_FILL_LAST; f++)
            for (int l = 0; l <= POS_LINE_LAST; l++) {
                Command(hDlg, CM_FILL_SOLID + f);
                Command(hDlg, CM_LINE_SOLID + l);
                Tick(hDlg);
            }
        Command(hDlg, CM_FILL_SOLID);
        Command(hDlg, CM_LINE_SOLID);
    }
    static void Polygon(HWND hDlg)
    {
        RECT r = ClientRect(hDlg);
        ToolbarPress(hDlg, 1);
        Tick(hDlg);
        const POINT p[] = {{r.right / 4, r.bottom / 3}, {r.right / 2, r.bottom - 60}, {3 * r.right / 4, r.bottom / 3}};
        for (POINT q : p)
            SendMessageA(hDlg, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(q.x, q.y));
        SendMessageA(hDlg, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(p[0].x, p[0].y));
    }
};

// One kept DC of GetDC, given back once, at the close; brushes and pens given up only once the
// stock ones have taken their place on the screen and in the recording, whatever the fill,
// the line, the clip; the recording's DC outlives the opening it was opened in, and goes with
// the next "Проиграть".
TEST_F(Drawing, EveryTickClipAndRecordingDeletesOnlyWhatNoDcHolds)
{
    GdiRules rules;
    ASSERT_TRUE(rules.Hooked());
    HWND hSeen = NULL;
    ASSERT_TRUE(Open([&](HWND hDlg) {
        hSeen = hDlg;
        TimerStop(hDlg);
        std::vector<GdiRules::Dc> held = rules.Held();
        ASSERT_EQ(held.size(), 1u) << GdiRules::Describe(held);
        EXPECT_EQ(held[0].cHow, "GetDC");
        EXPECT_EQ(held[0].hWnd, hDlg);
        HDC hKept = held[0].hdc;

        EveryFillAndLine(hDlg);
        ToolbarPress(hDlg, 0);
        EveryFillAndLine(hDlg);
        Command(hDlg, CM_META_RECORD);
        EXPECT_EQ(rules.Held().size(), 2u) << GdiRules::Describe(rules.Held());
        EveryFillAndLine(hDlg); // into the recording, clipped by the circle
        Polygon(hDlg);
        EveryFillAndLine(hDlg);
        Command(hDlg, CM_META_PLAY);
        Command(hDlg, CM_META_PLAY);
        Command(hDlg, CM_META_RECORD);
        Tick(hDlg, 3);
        Command(hDlg, CM_META_RECORD); // stopped: the picture kept for "Проиграть"
        Tick(hDlg, 2);
        Command(hDlg, CM_META_PLAY);
        Command(hDlg, CM_META_PLAY);
        std::vector<MessageBoxSeen> boxes = CollectMessageBoxes([&] { ToolbarPress(hDlg, 2); });
        EXPECT_EQ(boxes.size(), 1u);
        Tick(hDlg, 2);
        Command(hDlg, CM_META_RECORD); // left open at the close
        ToolbarPress(hDlg, 0);
        Tick(hDlg, 2);

        EXPECT_EQ(rules.Count("GetDC", hDlg), 1) << "one DC an opening, kept";
        EXPECT_EQ(rules.Count("ReleaseDC", hDlg), 0) << "the kept DC given back before the close";
        held = rules.Held();
        EXPECT_EQ(held.size(), 2u) << GdiRules::Describe(held);
        EXPECT_TRUE(std::any_of(held.begin(), held.end(), [&](const GdiRules::Dc &dc) { return dc.hdc == hKept; }));
        PostMessageA(hDlg, WM_CLOSE, 0, 0);
    }));
    EXPECT_EQ(rules.Count("ReleaseDC", hSeen), 1) << "the kept DC given back once, at the close";
    std::vector<GdiRules::Dc> held = rules.Held();
    ASSERT_EQ(held.size(), 1u) << GdiRules::Describe(held);
    EXPECT_EQ(held[0].cHow, "CreateEnhMetaFileA") << "only the recording outlives the opening";

    // the next opening records on into it, and its "Проиграть" ends it
    ASSERT_TRUE(Open([&](HWND hDlg) {
        hSeen = hDlg;
        TimerStop(hDlg);
        EveryFillAndLine(hDlg);
        Command(hDlg, CM_META_PLAY);
        Command(hDlg, CM_LAB4_END);
    }));
    EXPECT_EQ(rules.Count("ReleaseDC", hSeen), 1);
    EXPECT_NONE_HELD(rules);
    EXPECT_NO_BREACH(rules);
}

// The timer's own ticks, as they come, with a recording open: the same rules.
TEST_F(Drawing, TheTimersTicksKeepTheRules)
{
    GdiRules rules;
    ASSERT_TRUE(Open([&](HWND hDlg) {
        Command(hDlg, CM_FILL_DIAGCROSS);
        Command(hDlg, CM_LINE_DASHDOTDOT);
        Command(hDlg, CM_META_RECORD);
        ToolbarPress(hDlg, 0);
        unsigned long long qwFrom = qwRandom;
        PumpUntilDue([&] { return TicksSince(qwFrom) >= 3; }, 20000, "three ticks of the timer");
        Command(hDlg, CM_META_PLAY);
        Command(hDlg, CM_LAB4_END);
    }));
    EXPECT_NONE_HELD(rules);
    EXPECT_NO_BREACH(rules);
}

// ---- the main window, About and the fitting of texts, the wizard ----

using Windows = MainWindowTest;

TEST_F(Windows, TheMainWindowsPaintGivesItsDcBack)
{
    GdiRules rules;
    InvalidateRect(hWnd, NULL, TRUE);
    UpdateWindow(hWnd);
    EXPECT_GE(rules.Count("BeginPaint", hWnd), 1) << "no paint";
    EXPECT_EQ(rules.Count("EndPaint", hWnd), rules.Count("BeginPaint", hWnd));
    EXPECT_NONE_HELD(rules);
    EXPECT_NO_BREACH(rules);
}

TEST_F(Windows, AboutMeasuresItsTextsAndGivesEachDcBack)
{
    GdiRules rules;
    ASSERT_TRUE(RunModal([&] { SendMessageA(hWnd, WM_COMMAND, CM_ABOUT, 0); },
                         [&](HWND hDlg) {
                             EXPECT_NONE_HELD(rules);
                             ClickButton(hDlg, IDC_ABOUT_LUCK);
                         }));
    EXPECT_GE(rules.Count("GetDC"), 4) << "each of the four texts measured";
    EXPECT_EQ(rules.Count("ReleaseDC"), rules.Count("GetDC"));
    EXPECT_NONE_HELD(rules);
    EXPECT_NO_BREACH(rules);
}

// Texts that do not fit get smaller fonts, each tried where it will be shown: the fonts given
// up go only once no DC and no window has them.
TEST_F(Windows, TheFittingOfTextsDeletesOnlyFontsNothingHolds)
{
    const struct {
        const char *cText;
        int cx, cy;
        LONG lStyle;
    } labels[] = {
        {"Межкадровый интервал:", 90, 40, SS_RIGHT},
        {"Лабораторные работы по курсу 'Программное обеспечение'", 200, 14, SS_LEFTNOWORDWRAP},
        {"ничего не влезет", 6, 4, SS_LEFT},
    };
    for (const auto &l : labels) {
        SCOPED_TRACE(l.cText);
        HWND h = CreateWindowExA(0, "static", l.cText, WS_CHILD | WS_VISIBLE | l.lStyle, 0, 0, l.cx, l.cy, hWnd, NULL,
                                 hGlobalInstance, NULL);
        ASSERT_TRUE(h);
        GdiRules rules;
        TextFit(h, NULL);
        EXPECT_GE(rules.Count("GetDC", h), 2) << "measured once only";
        EXPECT_GE(rules.Count("DeleteObject"), 1) << "no font tried and given up";
        EXPECT_NONE_HELD(rules);
        EXPECT_NO_BREACH(rules);
        DestroyWindow(h);
    }
}

TEST_F(Windows, TheWizardsPagesMeasureAndGiveEachDcBack)
{
    GdiRules rules;
    std::vector<MessageBoxSeen> boxes;
    ASSERT_TRUE(RunModal([&] { SendMessageA(hWnd, WM_COMMAND, CM_SCREENSHEET, 0); },
                         [&](HWND hSheet) {
                             for (int nPage = 1; nPage <= 2; nPage++)
                                 GoToPage(hSheet, nPage);
                             GoToPage(hSheet, 0);
                             boxes = Press(hSheet, PSBTN_CANCEL);
                         }));
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_GE(rules.Count("GetDC"), 1) << "the interval field was not measured";
    EXPECT_EQ(rules.Count("ReleaseDC"), rules.Count("GetDC"));
    EXPECT_NONE_HELD(rules);
    EXPECT_NO_BREACH(rules);
}

} // namespace
