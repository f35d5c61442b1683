// The drawing dialog as a window: opening from the main window, its toolbar, menu and marks,
// the timer, the ways it closes, the boxes, and the objects its ticks make.
#include <cmath>
#include "Lab4Drive.h"

namespace {

// Reads command ids in position order, the counterpart of MenuTexts. GetMenuItemCount gives -1 for
// a null handle, so an absent popup yields an empty list and a failed comparison, not a crash.
std::vector<UINT> MenuIds(HMENU hMenu)
{
    std::vector<UINT> ids;
    for (int k = 0; k < GetMenuItemCount(hMenu); k++)
        ids.push_back(GetMenuItemID(hMenu, k));
    return ids;
}

TEST(Lab4Resources, MenuTwelveByPosition)
{
    // The menu comes straight from the resource and is attached to no window, so what is checked
    // here is its state before the dialog puts any marks on it.
    HMENU hMenu = LoadMenuA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDR_LAB4MENU));
    ASSERT_TRUE(hMenu);
    EXPECT_EQ(MenuTexts(hMenu), (std::vector<std::string>{"Файл", "Метафайл", "Заполнение", "Линии"}));
    EXPECT_EQ(MenuTexts(GetSubMenu(hMenu, 0)), (std::vector<std::string>{"Завершить"}));
    EXPECT_EQ(MenuIds(GetSubMenu(hMenu, 0)), (std::vector<UINT>{101}));
    EXPECT_EQ(MenuTexts(GetSubMenu(hMenu, POS_META_MENU)), (std::vector<std::string>{"Проиграть", "Запись"}));
    EXPECT_EQ(MenuIds(GetSubMenu(hMenu, POS_META_MENU)), (std::vector<UINT>{201, 202}));
    EXPECT_EQ(MenuTexts(GetSubMenu(hMenu, POS_FILL_MENU)),
              (std::vector<std::string>{"Сплошное", "Горизонтальная штриховка", "Вертикальная штриховка",
                                        "Наклонная слева направо", "Наклонная справа налево", "Плюсики", "Крестики"}));
    EXPECT_EQ(MenuIds(GetSubMenu(hMenu, POS_FILL_MENU)), (std::vector<UINT>{301, 302, 303, 304, 305, 306, 307}));
    EXPECT_EQ(MenuTexts(GetSubMenu(hMenu, POS_LINE_MENU)),
              (std::vector<std::string>{"Сплошная", "Пунктирная", "Из точек", "Штрих-пунктир", "Штрих-2-пунктир"}));
    EXPECT_EQ(MenuIds(GetSubMenu(hMenu, POS_LINE_MENU)), (std::vector<UINT>{401, 402, 403, 404, 405}));
    // nothing starts checked, greyed or disabled
    for (int nPopup = 0; nPopup < 4; nPopup++)
        for (int k = 0; k < GetMenuItemCount(GetSubMenu(hMenu, nPopup)); k++)
            EXPECT_EQ(GetMenuState(GetSubMenu(hMenu, nPopup), k, MF_BYPOSITION), 0u) << nPopup << "/" << k;
    // Windows frees a menu with its window only when the two are attached. This one has no window,
    // so it is destroyed by hand, which takes its four popups with it.
    DestroyMenu(hMenu);
}

// Maximised as Windows maximises: only the sizing frame off the screen, the caption with its
// system-menu icon and its close box on the screen's top rows.
void ExpectMaximisedPlace(HWND hDlg, const char *cWhen)
{
    RECT r = WindowRect(hDlg), rMax = MaximisedPlace();
    EXPECT_EQ(r.left, rMax.left) << cWhen;
    EXPECT_EQ(r.top, rMax.top) << cWhen;
    EXPECT_EQ(r.right, rMax.right) << cWhen;
    EXPECT_EQ(r.bottom, rMax.bottom) << cWhen;
    // The frame is the only part above the screen, so a frame 4 pixels high puts the top at -4.
    // This is stated without MaximisedPlace, so a mistake in that helper cannot hide here.
    EXPECT_EQ(r.top, -GetSystemMetrics(SM_CYSIZEFRAME)) << "the test desktop has no taskbar, " << cWhen;
    // With the frame off the screen the caption starts at screen row 0, and half its height is a
    // row inside it. The close box is probed half a button in from the right edge: on a screen
    // 1024 wide with 18-pixel buttons, x is 1024 - 2 - 9 = 1013.
    int cxButton = GetSystemMetrics(SM_CXSIZE), yCaption = GetSystemMetrics(SM_CYCAPTION) / 2;
    const struct {
        int x, y;
        LRESULT lHit;
    } hits[] = {
        {GetSystemMetrics(SM_CXSCREEN) / 2, yCaption, HTCAPTION},
        {GetSystemMetrics(SM_CXSCREEN) - 2 - cxButton / 2, yCaption, HTCLOSE},
        {2 + cxButton / 2, yCaption, HTSYSMENU},
    };
    // WM_NCHITTEST takes screen coordinates, so the points go in unmapped. The window's answer is
    // compared, which shows where the caption parts really respond and not just where the
    // rectangle lies.
    for (auto h : hits)
        EXPECT_EQ(SendMessageA(hDlg, WM_NCHITTEST, 0, MAKELPARAM(h.x, h.y)), h.lHit)
            << "at " << h.x << "," << h.y << ", " << cWhen;
}

TEST_F(Lab4, OpensMaximisedWithToolbarStatusBarAndMarks)
{
    bool bDriven = Open([&](HWND hDlg) {
        EXPECT_EQ(GetWindow(hDlg, GW_OWNER), hWnd);
        EXPECT_TRUE(IsZoomed(hDlg));
        EXPECT_EQ(WindowText(hDlg), "Лабораторная №4");
        LONG lStyle = GetWindowLongA(hDlg, GWL_STYLE);
        const DWORD dwBits[] = {WS_POPUP,   WS_VISIBLE,    WS_MAXIMIZE,    WS_CAPTION,
                                WS_SYSMENU, WS_THICKFRAME, WS_MINIMIZEBOX, WS_MAXIMIZEBOX};
        for (DWORD dwBit : dwBits)
            EXPECT_EQ((DWORD)lStyle & dwBit, dwBit) << std::hex << dwBit;
        EXPECT_FALSE(lStyle & WS_CLIPCHILDREN) << "the ticks draw over the children";
        EXPECT_TRUE(GetWindowLongA(hDlg, GWL_EXSTYLE) & WS_EX_CONTEXTHELP);
        // maximised on the desktop: the client is as wide as the screen
        RECT rClient = ClientRect(hDlg);
        EXPECT_EQ(rClient.right, GetSystemMetrics(SM_CXSCREEN));
        ExpectMaximisedPlace(hDlg, "opened");

        HWND hToolBar = GetDlgItem(hDlg, IDC_LAB4_TOOLBAR);
        ASSERT_TRUE(hToolBar);
        EXPECT_EQ(ClassOf(hToolBar), TOOLBARCLASSNAMEA);
        LONG lTbStyle = GetWindowLongA(hToolBar, GWL_STYLE);
        EXPECT_EQ(lTbStyle & (WS_CHILD | WS_VISIBLE | WS_BORDER), WS_CHILD | WS_VISIBLE | WS_BORDER);
        EXPECT_FALSE(lTbStyle & (TBSTYLE_TOOLTIPS | TBSTYLE_FLAT));
        ASSERT_EQ(SendMessageA(hToolBar, TB_BUTTONCOUNT, 0, 0), 3);
        for (int q = 0; q < 3; q++) {
            TBBUTTON b = {};
            ASSERT_TRUE(SendMessageA(hToolBar, TB_GETBUTTON, q, (LPARAM)&b));
            EXPECT_EQ(b.iBitmap, q);
            EXPECT_EQ(b.idCommand, CM_CLIP_CIRCLE + q);
            EXPECT_EQ(b.fsState, TBSTATE_ENABLED);
            EXPECT_EQ(b.fsStyle, TBSTYLE_BUTTON);
            EXPECT_EQ(b.dwData, 0u);
        }
        RECT rTb;
        GetWindowRect(hToolBar, &rTb);
        MapWindowPoints(NULL, hDlg, (POINT *)&rTb, 2);
        EXPECT_LE(rTb.top, 0);
        EXPECT_LE(rTb.bottom, 28) << "the toolbar stays in its band of 28 pixels";
        EXPECT_GE(rTb.right, rClient.right);

        HWND hStatus = GetDlgItem(hDlg, IDC_LAB4_STATUS);
        ASSERT_TRUE(hStatus);
        EXPECT_EQ(ClassOf(hStatus), STATUSCLASSNAMEA);
        EXPECT_EQ(WindowText(hStatus), "");
        RECT rSb;
        GetWindowRect(hStatus, &rSb);
        MapWindowPoints(NULL, hDlg, (POINT *)&rSb, 2);
        EXPECT_EQ(rSb.bottom, rClient.bottom) << "laid along the bottom";
        EXPECT_EQ(rSb.left, 0);
        EXPECT_EQ(rSb.right, rClient.right);

        EXPECT_EQ(CheckedPosition(hDlg, POS_FILL_MENU), 0);
        EXPECT_EQ(CheckedPosition(hDlg, POS_LINE_MENU), 0);
        EXPECT_TRUE(ItemRadio(hDlg, POS_FILL_MENU, 0));
        EXPECT_TRUE(ItemRadio(hDlg, POS_LINE_MENU, 0));
        EXPECT_EQ(ItemState(hDlg, POS_META_MENU, POS_META_PLAY), 0u);
        EXPECT_EQ(ItemState(hDlg, POS_META_MENU, POS_META_RECORD), 0u);
    });
    EXPECT_TRUE(bDriven);
    EXPECT_TRUE(IsWindow(hWnd));
}

// Polled inside the dialog's own modal loop until that loop has dispatched three of the dialog's
// own ticks. Wine's loop shows the dialog with SW_SHOWNORMAL at its first WM_TIMER or when its queue
// first runs empty, and the maximise the dialog posts then is taken before the next timer message
// (posted messages come first): however late the ticks came, the restore is over by the third.
HWND hIdleDialog;
bool bIdleTicked, bIdleZoomed;
LONG lIdleWidth;
unsigned long long qwIdleFrom;
DWORD dwIdleStart;
void CALLBACK IdleCheck(HWND, UINT, UINT_PTR idEvent, DWORD)
{
    for (HWND h : ThreadDialogs(GetCurrentThreadId()))
        if (WindowText(h) == "Лабораторная №4")
            hIdleDialog = h;
    bIdleTicked = TicksSince(qwIdleFrom) >= 3;
    if (!bIdleTicked && GetTickCount() - dwIdleStart < 20000)
        return;
    KillTimer(NULL, idEvent);
    if (!bIdleTicked)
        DeadlinePassed("three ticks of the dialog in its own loop (20 s)");
    if (!hIdleDialog)
        return;
    bIdleZoomed = IsZoomed(hIdleDialog);
    lIdleWidth = ClientRect(hIdleDialog).right;
    ExpectMaximisedPlace(hIdleDialog, "after its own loop restored it");
    SendMessageA(hIdleDialog, WM_CLOSE, 0, 0);
}

TEST_F(Lab4, StaysMaximisedOnceItsOwnLoopHasRun)
{
    hIdleDialog = NULL;
    bIdleTicked = bIdleZoomed = false;
    qwIdleFrom = qwRandom;
    dwIdleStart = GetTickCount();
    SetTimer(NULL, 0, 50, IdleCheck);
    // the check closes it, in 20 s at the latest
    RunModal([&] { SendMessageA(hWnd, WM_COMMAND, CM_LAB4, 0); }, [](HWND) {}, 20000);
    ASSERT_TRUE(hIdleDialog);
    EXPECT_TRUE(bIdleTicked) << "its own timer ticked in its own loop";
    EXPECT_TRUE(bIdleZoomed);
    EXPECT_EQ(lIdleWidth, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_FALSE(IsWindow(hIdleDialog));
}

TEST_F(Lab4, UserCanStillRestoreAndMaximiseIt)
{
    Open([&](HWND hDlg) {
        SendMessageA(hDlg, WM_SYSCOMMAND, SC_RESTORE, 0);
        PumpPast(300);
        EXPECT_FALSE(IsZoomed(hDlg)) << "a restore through the system menu stays";
        RECT r = ClientRect(hDlg);
        EXPECT_LT(r.right, GetSystemMetrics(SM_CXSCREEN));
        SendMessageA(hDlg, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        PumpFor(100);
        EXPECT_TRUE(IsZoomed(hDlg));
        EXPECT_EQ(ClientRect(hDlg).right, GetSystemMetrics(SM_CXSCREEN));
        ExpectMaximisedPlace(hDlg, "maximised by the user");
    });
}

double Now()
{
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return c.QuadPart * 1000.0 / f.QuadPart;
}

// A timer message the test's loop took: whose, and the moments just before and just after the
// PeekMessageA that returned it (the platform took it somewhere between them).
struct Taken {
    bool bDialog;
    double tBefore, tAfter;
};

// The platform's timer keeps its phase: one that fell behind fires once, at the first look after it
// came due, and its next step is the first of its period's steps after that look; of several timers
// due, the one due first comes first. So the dialog's ticks are judged against a timer of the test's
// own with the period the dialog's must keep, taken by the same loop: a held-up test only loses ticks
// of both, and each bound below counts from a moment before the look that could have been late.
TEST_F(Lab4, TicksEveryHundredMilliseconds)
{
    Open([&](HWND hDlg) {
        const int nPace = 30;
        double tStart = Now(), tSetBefore = Now();
        UINT_PTR idPace = SetTimer(NULL, 0, 100, NULL);
        double tSetAfter = Now();
        unsigned long long qwFrom = qwRandom;
        std::vector<Taken> taken;
        int nPaced = 0;
        DWORD dwStart = GetTickCount();
        while (nPaced < nPace && GetTickCount() - dwStart < 60000) {
            for (;;) {
                double tBefore = Now();
                if (nPaced == nPace || !PeekMessageA(&Msg, NULL, 0, 0, PM_REMOVE))
                    break;
                double tAfter = Now();
                if (Msg.message == WM_TIMER && !Msg.hwnd && Msg.wParam == idPace) {
                    taken.push_back({false, tBefore, tAfter});
                    nPaced++;
                    continue;
                }
                if (Msg.message == WM_TIMER && Msg.hwnd == hDlg && Msg.wParam == IDT_DRAW)
                    taken.push_back({true, tBefore, tAfter});
                TranslateMessage(&Msg);
                DispatchMessageA(&Msg);
            }
            MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
        }
        KillTimer(NULL, idPace);
        ASSERT_EQ(nPaced, nPace) << "the test's own timer in a minute";
        std::vector<Taken> ticks;
        for (const Taken &t : taken)
            if (t.bDialog)
                ticks.push_back(t);
        ASSERT_GE(ticks.size(), 2u);
        EXPECT_EQ(TicksSince(qwFrom), (int)ticks.size()) << "each of the dialog's timer messages drew";

        // never early: from the look before tick i the timer's next step lies ahead, and tick j comes
        // j - i - 1 steps after that one at the soonest
        int nEarly = 0;
        std::string cFirstEarly;
        for (size_t i = 0; i < ticks.size(); i++)
            for (size_t j = i + 1; j < ticks.size(); j++)
                if (ticks[j].tAfter - ticks[i].tBefore <= 100.0 * (j - i - 1) && !nEarly++)
                    cFirstEarly = std::to_string(j - i) + " ticks in " +
                                  std::to_string((int)(ticks[j].tAfter - ticks[i].tBefore)) + " ms";
        EXPECT_EQ(nEarly, 0) << "pairs of the dialog's " << ticks.size() << " ticks too close, first " << cFirstEarly;

        // never late: each tick of the test's timer came at one of its steps, the first after the look
        // that took its previous tick at the soonest; the dialog's next tick was due 100 ms after its
        // last one at the latest, and had to come first if that was before the test's step
        double tLastTick = tStart, tPreviousPace = 0;
        bool bFirstPace = true;
        int nLate = 0;
        for (const Taken &t : taken) {
            if (t.bDialog) {
                tLastTick = t.tAfter;
                continue;
            }
            double tStep =
                bFirstPace ? tSetBefore + 100 : tSetBefore + 100 * (floor((tPreviousPace - tSetAfter) / 100) + 1);
            nLate += tStep > tLastTick + 101;
            bFirstPace = false;
            tPreviousPace = t.tBefore;
        }
        EXPECT_EQ(nLate, 0) << "ticks of the test's timer that came while the dialog's was overdue, of " << nPace;
    });
}

TEST_F(Lab4, EnterAndEscDoNothing)
{
    Open([&](HWND hDlg) {
        for (WPARAM vk : {VK_RETURN, VK_ESCAPE}) {
            // as the dialog's own loop passes keys on
            MSG m = {hDlg, WM_KEYDOWN, vk, 0, GetTickCount(), {0, 0}};
            IsDialogMessageA(hDlg, &m);
            PumpPast(50);
            EXPECT_TRUE(IsWindowVisible(hDlg)) << vk;
        }
        for (int id : {IDOK, IDCANCEL, 0, 7, 500, 999}) {
            SendMessageA(hDlg, WM_COMMAND, id, 0);
            EXPECT_TRUE(IsWindowVisible(hDlg)) << id;
        }
        unsigned long long qwFrom = qwRandom;
        PumpUntilDue([&] { return TicksSince(qwFrom) >= 2; }, 20000, "two ticks after the keys");
    });
}

TEST_F(Lab4, ClosesByCloseBoxSystemMenuAndEndItem)
{
    struct {
        const char *cWay;
        UINT uMsg;
        WPARAM wParam;
    } ways[] = {
        {"close box", WM_CLOSE, 0},
        {"system menu, Alt+F4", WM_SYSCOMMAND, SC_CLOSE},
        {"Завершить", WM_COMMAND, CM_LAB4_END},
    };
    for (auto w : ways) {
        GdiWatch watch;
        HWND hSeen = NULL, hToolBar = NULL;
        Open([&](HWND hDlg) {
            hSeen = hDlg;
            hToolBar = GetDlgItem(hDlg, IDC_LAB4_TOOLBAR);
            Command(hDlg, CM_CLIP_CIRCLE);
            SendMessageA(hDlg, w.uMsg, w.wParam, 0);
            // EndDialog hides it at once; the modal loop destroys it once this drive returns
            EXPECT_FALSE(IsWindowVisible(hDlg)) << w.cWay;
        });
        EXPECT_FALSE(IsWindow(hSeen)) << w.cWay;
        EXPECT_FALSE(IsWindow(hToolBar)) << w.cWay;
        // the timer stopped with it
        unsigned long long qwFrom = qwRandom;
        PumpPast(350);
        EXPECT_EQ(qwRandom, qwFrom) << w.cWay;
        // the region went with it
        ASSERT_EQ(watch.Of(Made::REGION).size(), 1u) << w.cWay;
        EXPECT_EQ(GetObjectType(watch.Of(Made::REGION)[0].h), 0u) << w.cWay;
        EXPECT_TRUE(IsWindow(hWnd));
    }
}

TEST_F(Lab4, FillAndLineChoicesReachTheBrushAndPen)
{
    // The rows depend on their order: a command changes the fill or the line and the other choice
    // stays. After CM_FILL_DIAGCROSS the next four rows still expect HS_DIAGCROSS, and
    // CM_FILL_SOLID still expects PS_DASHDOTDOT. The two solid rows come last, since at the start
    // they would pass even if the commands did nothing.
    struct {
        int nCommand, nPopup, nPos;
        UINT uBrushStyle;
        LONG lHatch;
        UINT uPenStyle;
    } cases[] = {
        {CM_FILL_HORIZONTAL, POS_FILL_MENU, 1, BS_HATCHED, HS_HORIZONTAL, PS_SOLID},
        {CM_FILL_VERTICAL, POS_FILL_MENU, 2, BS_HATCHED, HS_VERTICAL, PS_SOLID},
        {CM_FILL_FDIAGONAL, POS_FILL_MENU, 3, BS_HATCHED, HS_FDIAGONAL, PS_SOLID},
        {CM_FILL_BDIAGONAL, POS_FILL_MENU, 4, BS_HATCHED, HS_BDIAGONAL, PS_SOLID},
        {CM_FILL_CROSS, POS_FILL_MENU, 5, BS_HATCHED, HS_CROSS, PS_SOLID},
        {CM_FILL_DIAGCROSS, POS_FILL_MENU, 6, BS_HATCHED, HS_DIAGCROSS, PS_SOLID},
        {CM_LINE_DASH, POS_LINE_MENU, 1, BS_HATCHED, HS_DIAGCROSS, PS_DASH},
        {CM_LINE_DOT, POS_LINE_MENU, 2, BS_HATCHED, HS_DIAGCROSS, PS_DOT},
        {CM_LINE_DASHDOT, POS_LINE_MENU, 3, BS_HATCHED, HS_DIAGCROSS, PS_DASHDOT},
        {CM_LINE_DASHDOTDOT, POS_LINE_MENU, 4, BS_HATCHED, HS_DIAGCROSS, PS_DASHDOTDOT},
        {CM_FILL_SOLID, POS_FILL_MENU, 0, BS_SOLID, 0, PS_DASHDOTDOT},
        {CM_LINE_SOLID, POS_LINE_MENU, 0, BS_SOLID, 0, PS_SOLID},
    };
    Open([&](HWND hDlg) {
        // With the timer stopped the only ticks are those the test makes itself, so the objects
        // and random steps counted belong to known calls.
        TimerStop(hDlg);
        for (auto c : cases) {
            Command(hDlg, c.nCommand);
            EXPECT_EQ(CheckedPosition(hDlg, c.nPopup), c.nPos) << c.nCommand;
            EXPECT_TRUE(ItemRadio(hDlg, c.nPopup, c.nPos)) << c.nCommand;
            // The prediction starts from the present random state and so must be taken before
            // Tick, which moves that state on.
            FIGURES f = NextFigures(hDlg, qwRandom);
            GdiWatch watch;
            Tick(hDlg);
            auto brushes = watch.Of(Made::BRUSH), pens = watch.Of(Made::PEN);
            ASSERT_EQ(brushes.size(), 1u) << c.nCommand;
            ASSERT_EQ(pens.size(), 1u) << c.nCommand;
            EXPECT_EQ(brushes[0].lb.lbStyle, c.uBrushStyle) << c.nCommand;
            // The hatch field means something only for a hatched brush, so it is left unchecked
            // for a solid one.
            if (c.uBrushStyle == BS_HATCHED) {
                EXPECT_EQ((LONG)brushes[0].lb.lbHatch, c.lHatch) << c.nCommand;
            }
            EXPECT_EQ(brushes[0].lb.lbColor, f.crBrush) << "the hatch lines take the colour";
            EXPECT_EQ(pens[0].lp.lopnStyle, c.uPenStyle) << c.nCommand;
            // Widths 0 and 1 both draw one pixel. A wider pen made by CreatePen would lose its
            // dashes and draw solid.
            EXPECT_LE(pens[0].lp.lopnWidth.x, 1) << "a one-pixel line";
            EXPECT_EQ(pens[0].lp.lopnColor, f.crPen);
        }
    });
}

TEST_F(Lab4, ATickMakesOneBrushAndOnePenAndDeletesBoth)
{
    Open([&](HWND hDlg) {
        TimerStop(hDlg);
        {
            // The inner block ends this watch before the long run creates its own, so the exact
            // counts further down do not include this tick.
            GdiWatch watch;
            Tick(hDlg);
            ASSERT_EQ(watch.Of(Made::BRUSH).size(), 1u);
            ASSERT_EQ(watch.Of(Made::PEN).size(), 1u);
            EXPECT_EQ(GetObjectType(watch.Of(Made::BRUSH)[0].h), 0u);
            EXPECT_EQ(GetObjectType(watch.Of(Made::PEN)[0].h), 0u);
        }
        // thousands of ticks through every fill and line, with and without a recording
        GdiWatch watch;
        const int nTicks = 3000;
        for (int k = 0; k < nTicks; k++) {
            if (k % 100 == 0) {
                Command(hDlg, CM_FILL_SOLID + (k / 100) % 7);
                Command(hDlg, CM_LINE_SOLID + (k / 100) % 5);
            }
            // The command is a toggle sent before the tick, so ticks 1000 to 1999 are recorded and
            // the same command at 2000 stops the recording.
            if (k == 1000)
                Command(hDlg, CM_META_RECORD);
            if (k == 2000)
                Command(hDlg, CM_META_RECORD);
            Tick(hDlg);
        }
        auto brushes = watch.Of(Made::BRUSH), pens = watch.Of(Made::PEN);
        EXPECT_EQ(brushes.size(), (size_t)nTicks);
        EXPECT_EQ(pens.size(), (size_t)nTicks);
        int nAlive = 0;
        // Goes over everything the watch saw and counts brushes and pens that still exist. Even
        // one kept per tick would show as thousands here.
        for (const Made &m : watch.made())
            nAlive += m.kind != Made::REGION && GetObjectType(m.h) != 0;
        EXPECT_EQ(nAlive, 0);
        // the recording, stopped at 2000, is played and let go
        Command(hDlg, CM_META_PLAY);
        Command(hDlg, CM_META_PLAY);
    });
}

TEST_F(Lab4, RegionsAreReplacedAndDeleted)
{
    GdiWatch watch;
    Open([&](HWND hDlg) {
        TimerStop(hDlg);
        Command(hDlg, CM_CLIP_CIRCLE);
        Command(hDlg, CM_CLIP_CIRCLE);
        auto regions = watch.Of(Made::REGION);
        ASSERT_EQ(regions.size(), 2u);
        EXPECT_EQ(GetObjectType(regions[0].h), 0u) << "the first circle is deleted";
        EXPECT_EQ(GetObjectType(regions[1].h), (DWORD)OBJ_REGION);
        RECT rClient = ClientRect(hDlg), rBox, rExpected = CircleBox(&rClient);
        // The bounding box stands in for the circle's shape. One pixel of tolerance allows for how
        // a region rounds its edges.
        GetRgnBox((HRGN)regions[1].h, &rBox);
        EXPECT_NEAR(rBox.left, rExpected.left, 1);
        EXPECT_NEAR(rBox.right, rExpected.right, 1);
        EXPECT_NEAR(rBox.top, rExpected.top, 1);
        EXPECT_NEAR(rBox.bottom, rExpected.bottom, 1);

        Command(hDlg, CM_CLIP_POLYGON);
        EXPECT_EQ(GetObjectType(regions[1].h), 0u) << "902 deletes the circle";
        for (POINT p : {POINT{100, 100}, POINT{400, 120}, POINT{250, 400}})
            SendMessageA(hDlg, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        SendMessageA(hDlg, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 10));
        regions = watch.Of(Made::REGION);
        ASSERT_EQ(regions.size(), 3u);
        EXPECT_EQ(GetObjectType(regions[2].h), (DWORD)OBJ_REGION);
        // In the triangle just entered, row 200 runs from about x = 150 to x = 357, so 250 lies
        // well inside.
        EXPECT_TRUE(PtInRegion((HRGN)regions[2].h, 250, 200));

        // This command puts up a modal box that would hold the test until someone answered it, so
        // it is sent through CollectMessageBoxes.
        auto boxes = CollectMessageBoxes([&] { Command(hDlg, CM_CLIP_NONE); });
        EXPECT_EQ(boxes.size(), 1u);
        EXPECT_EQ(GetObjectType(regions[2].h), 0u) << "903 deletes the polygon";
    });
}

// ---- Boxes ----

void ExpectErrorBox(const std::vector<MessageBoxSeen> &boxes, HWND hDlg, const char *cText)
{
    // An ASSERT, because the lines below index boxes[0]. It leaves only this helper, so the
    // calling test continues.
    ASSERT_EQ(boxes.size(), 1u) << cText;
    EXPECT_EQ(boxes[0].text, cText);
    EXPECT_EQ(boxes[0].caption, "Ошибка?");
    EXPECT_EQ(boxes[0].hOwner, hDlg);
    EXPECT_EQ(boxes[0].hIcon, SystemIcon(IDI_ERROR));
    EXPECT_EQ(boxes[0].buttons.size(), 1u);
}

void Click(HWND hDlg, UINT uMsg, int x, int y)
{
    // The position is in client pixels. SendMessageA returns only when the dialog has handled the
    // click, so the next step sees its full effect.
    SendMessageA(hDlg, uMsg, uMsg == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON, MAKELPARAM(x, y));
}

TEST_F(Lab4, HockeyPlayerBox)
{
    Open([&](HWND hDlg) {
        auto boxes = CollectMessageBoxes([&] { Command(hDlg, CM_CLIP_NONE); });
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Трус не играет в хоккей");
        EXPECT_EQ(boxes[0].caption, "Шайбу-Шайбу!!!");
        EXPECT_EQ(boxes[0].hOwner, hDlg);
        EXPECT_EQ(boxes[0].hIcon, SystemIcon(IDI_INFORMATION));
        EXPECT_EQ(boxes[0].buttons.size(), 1u);
    });
}

TEST_F(Lab4, TooManyPointsAtThe256thClickThenThePolygonOfTheFirst255)
{
    GdiWatch watch;
    Open([&](HWND hDlg) {
        TimerStop(hDlg);
        Command(hDlg, CM_CLIP_POLYGON);
        // 255 vertices round a circle, then one far outside it
        auto boxes = CollectMessageBoxes([&] {
            for (int k = 0; k < 255; k++)
                Click(hDlg, WM_LBUTTONDOWN, 300 + (int)(150 * cos(k * 6.2832 / 255)),
                      300 + (int)(150 * sin(k * 6.2832 / 255)));
        });
        EXPECT_TRUE(boxes.empty());
        // This is the 256th click. Its point lies far from the circle of radius 150 round 300,
        // 300, so taking it as a vertex would change the region visibly.
        boxes = CollectMessageBoxes([&] { Click(hDlg, WM_LBUTTONDOWN, 900, 650); });
        ExpectErrorBox(boxes, hDlg, "Слишком много точек");
        // every further left click says it again
        boxes = CollectMessageBoxes([&] { Click(hDlg, WM_LBUTTONDOWN, 901, 651); });
        ExpectErrorBox(boxes, hDlg, "Слишком много точек");
        boxes = CollectMessageBoxes([&] { Click(hDlg, WM_RBUTTONDOWN, 5, 5); });
        EXPECT_TRUE(boxes.empty());
        auto regions = watch.Of(Made::REGION);
        ASSERT_EQ(regions.size(), 1u);
        HRGN hRgn = (HRGN)regions[0].h;
        EXPECT_TRUE(PtInRegion(hRgn, 300, 300));
        EXPECT_TRUE(PtInRegion(hRgn, 440, 300));
        EXPECT_FALSE(PtInRegion(hRgn, 700, 550)) << "the 256th click is no vertex";
        EXPECT_FALSE(PtInRegion(hRgn, 899, 649));
        RECT rBox;
        GetRgnBox(hRgn, &rBox);
        // The circle reaches 300 + 150 = 450 at most. A vertex at 900, 650 would stretch the box
        // out to there, so this also catches a spike too thin for the point checks.
        EXPECT_LE(rBox.right, 451);
        EXPECT_LE(rBox.bottom, 451);
        // in the Polygon mode a click does nothing
        boxes = CollectMessageBoxes([&] {
            Click(hDlg, WM_LBUTTONDOWN, 10, 10);
            Click(hDlg, WM_RBUTTONDOWN, 10, 10);
        });
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(watch.Of(Made::REGION).size(), 1u);
    });
}

TEST_F(Lab4, NotAPolygonForFewerThanThreeVertices)
{
    for (int nVertices : {0, 1, 2}) {
        GdiWatch watch;
        Open([&](HWND hDlg) {
            TimerStop(hDlg);
            Command(hDlg, CM_CLIP_POLYGON);
            for (int k = 0; k < nVertices; k++)
                Click(hDlg, WM_LBUTTONDOWN, 100 + 200 * k, 100 + 50 * k);
            // The right click ends the entering and, with too few vertices, brings the box instead
            // of a region.
            auto boxes = CollectMessageBoxes([&] { Click(hDlg, WM_RBUTTONDOWN, 50, 50); });
            ExpectErrorBox(boxes, hDlg, "Это не многоугольник");
            EXPECT_TRUE(watch.Of(Made::REGION).empty()) << nVertices;
            // a second right click: no longer entering, nothing
            boxes = CollectMessageBoxes([&] { Click(hDlg, WM_RBUTTONDOWN, 50, 50); });
            EXPECT_TRUE(boxes.empty()) << nVertices;
        });
    }
}

// Three corners on one line enclose nothing: the same box as for fewer, no region left behind,
// and the figures go free.
TEST_F(Lab4, ThreeVerticesOnALineAreNotAPolygon)
{
    GdiWatch watch;
    Open([&](HWND hDlg) {
        TimerStop(hDlg);
        Command(hDlg, CM_CLIP_POLYGON);
        for (int k = 0; k < 3; k++)
            Click(hDlg, WM_LBUTTONDOWN, 300 + 200 * k, 300);
        auto boxes = CollectMessageBoxes([&] { Click(hDlg, WM_RBUTTONDOWN, 50, 50); });
        ExpectErrorBox(boxes, hDlg, "Это не многоугольник");
        for (const Made &m : watch.Of(Made::REGION))
            EXPECT_EQ(GetObjectType(m.h), 0u) << "the empty region is left behind";
        // no longer entering: a second right click says nothing, a tick draws
        boxes = CollectMessageBoxes([&] { Click(hDlg, WM_RBUTTONDOWN, 50, 50); });
        EXPECT_TRUE(boxes.empty());
        unsigned long long qwFrom = qwRandom;
        Tick(hDlg);
        EXPECT_EQ(TicksSince(qwFrom), 1);
    });
}

TEST_F(Lab4, ClicksOutsideTheEnteringModeDoNothing)
{
    GdiWatch watch;
    Open([&](HWND hDlg) {
        TimerStop(hDlg);
        // One collection spans both modes. 300 clicks are more than the 255 vertices allowed, so
        // if either mode stored them the box about too many points would appear.
        auto boxes = CollectMessageBoxes([&] {
            // Free mode, then Circle mode: 300 left clicks and a right click each
            for (int nMode : {0, CM_CLIP_CIRCLE}) {
                // Zero stands for sending no command, which leaves the dialog in the mode it
                // opened with.
                if (nMode)
                    Command(hDlg, nMode);
                for (int k = 0; k < 300; k++)
                    Click(hDlg, WM_LBUTTONDOWN, k, k);
                Click(hDlg, WM_RBUTTONDOWN, 5, 5);
            }
        });
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(watch.Of(Made::REGION).size(), 1u) << "only the circle";
    });
}

TEST_F(Lab4, ToolbarButtonsSendTheirCommands)
{
    GdiWatch watch;
    Open([&](HWND hDlg) {
        TimerStop(hDlg);
        auto press = [&](int q) { ToolbarPress(hDlg, q); };
        press(0);
        ASSERT_EQ(watch.Of(Made::REGION).size(), 1u) << "the disc makes the circle";
        press(1);
        EXPECT_EQ(GetObjectType(watch.Of(Made::REGION)[0].h), 0u) << "the blob drops it";
        auto boxes = CollectMessageBoxes([&] { Click(hDlg, WM_RBUTTONDOWN, 5, 5); });
        ExpectErrorBox(boxes, hDlg, "Это не многоугольник");
        boxes = CollectMessageBoxes([&] { press(2); });
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Трус не играет в хоккей");
    });
}

TEST_F(Lab4, ReopeningResetsTheDialogButNotTheRandomSequence)
{
    unsigned long long qwClosed = 0;
    Open([&](HWND hDlg) {
        Command(hDlg, CM_FILL_CROSS);
        Command(hDlg, CM_LINE_DOT);
        Command(hDlg, CM_META_RECORD);
        Command(hDlg, CM_META_PLAY);
        Command(hDlg, CM_CLIP_POLYGON);
        TimerStop(hDlg);
        SendMessageA(hDlg, WM_CLOSE, 0, 0);
        qwClosed = qwRandom;
    });
    GdiWatch watch;
    Open([&](HWND hDlg) {
        TimerStop(hDlg);
        EXPECT_EQ(CheckedPosition(hDlg, POS_FILL_MENU), 0);
        EXPECT_EQ(CheckedPosition(hDlg, POS_LINE_MENU), 0);
        EXPECT_EQ(CheckedPosition(hDlg, POS_META_MENU), -1);
        // not entering a polygon any more: the tick draws, and with the solid brush and pen
        int nBefore = TicksSince(qwClosed);
        Tick(hDlg);
        EXPECT_EQ(TicksSince(qwClosed), nBefore + 1) << "the sequence goes on where it stopped";
        ASSERT_EQ(watch.Of(Made::BRUSH).size(), 1u);
        EXPECT_EQ(watch.Of(Made::BRUSH)[0].lb.lbStyle, (UINT)BS_SOLID);
        ASSERT_EQ(watch.Of(Made::PEN).size(), 1u);
        EXPECT_EQ(watch.Of(Made::PEN)[0].lp.lopnStyle, (UINT)PS_SOLID);
        // and a click is no vertex
        auto boxes = CollectMessageBoxes([&] { Click(hDlg, WM_RBUTTONDOWN, 5, 5); });
        EXPECT_TRUE(boxes.empty());
    });
}

TEST_F(Lab4, ANewPolygonStartsFromNoVertices)
{
    Open([&](HWND hDlg) {
        TimerStop(hDlg);
        Command(hDlg, CM_CLIP_POLYGON);
        // k % 2 picks the column and k / 2 the row, giving 100,100, 400,100, 100,400 and 400,400:
        // enough vertices for the first polygon to be accepted.
        for (int k = 0; k < 4; k++)
            Click(hDlg, WM_LBUTTONDOWN, 100 + 300 * (k % 2), 100 + 300 * (k / 2));
        Click(hDlg, WM_RBUTTONDOWN, 5, 5);
        Command(hDlg, CM_CLIP_POLYGON);
        Click(hDlg, WM_LBUTTONDOWN, 600, 100);
        Click(hDlg, WM_LBUTTONDOWN, 700, 300);
        // Only two vertices were entered this time. If the first four were still held there would
        // be six, and no box would come.
        auto boxes = CollectMessageBoxes([&] { Click(hDlg, WM_RBUTTONDOWN, 5, 5); });
        ExpectErrorBox(boxes, hDlg, "Это не многоугольник");
    });
}

TEST_F(Lab4, CircleIsTakenFromTheSizeAtThePress)
{
    GdiWatch watch;
    Open([&](HWND hDlg) {
        TimerStop(hDlg);
        Command(hDlg, CM_CLIP_CIRCLE);
        SendMessageA(hDlg, WM_SYSCOMMAND, SC_RESTORE, 0);
        PumpFor(200);
        RECT rSmall = ClientRect(hDlg);
        // An ASSERT, because at the maximised size the second circle would equal the first and the
        // checks below would prove nothing.
        ASSERT_LT(rSmall.right, GetSystemMetrics(SM_CXSCREEN));
        Command(hDlg, CM_CLIP_CIRCLE);
        auto regions = watch.Of(Made::REGION);
        // Exactly two, one for each press: resizing the dialog makes no region of its own.
        ASSERT_EQ(regions.size(), 2u);
        RECT rBox, rExpected = CircleBox(&rSmall);
        GetRgnBox((HRGN)regions[1].h, &rBox);
        EXPECT_NEAR(rBox.left, rExpected.left, 1);
        EXPECT_NEAR(rBox.right, rExpected.right, 1);
        EXPECT_NEAR(rBox.bottom, rExpected.bottom, 1);
        EXPECT_LT(rBox.right - rBox.left, 500) << "smaller than the maximised one";
    });
}

} // namespace
