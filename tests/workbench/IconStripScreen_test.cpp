// The icon strip as the screen shows it: highlighting, painting order, the drag image, the
// up-downs over the icons and the tooltips, with the real mouse where a user's hand matters.
#include <vector>
#include "WorkbenchDrive.h"
#include "workbench/WorkbenchCalc.h"
#include "shell/shell.h"
#include "workbench/workbench.h"

namespace {

// Compares the icon strip on the screen, pixel by pixel, with the same icons drawn into memory,
// and checks the drag image and the tooltips by position. SetUp loads the pictures and the
// starting squares; StripMismatches draws them and counts differences, and ExpectStrip demands
// none. The program is not asked where its icons are for this: rIcons holds the expected places,
// so a test that moves an icon must shift its square too, as Dragged does, before it compares
// again. Messages are pumped before a capture so that pending painting is done.
class IconStripScreen : public MainWindowTest {
protected:
    HIMAGELIST hPictures = NULL;
    RECT rClient = {};
    RECT rIcons[ICON_COUNT];

    void SetUp() override
    {
        // Done before the window appears, so that the cursor does not rest on an icon and bring up
        // a tooltip over the strip.
        MouseAway();
        MainWindowTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only, so the window is
        // checked again before it is used here.
        ASSERT_TRUE(hWnd);
        GetClientRect(hWnd, &rClient);
        for (int k = 0; k < ICON_COUNT; k++)
            rIcons[k] = IconStartRect(k);
        // the same pictures, to draw the strip as it should look
        hPictures = ImageList_Create(ICON_SIZE, ICON_SIZE, ILC_MASK, ICON_COUNT, 1);
        // Index -1 appends, so adding the icons in order makes each picture's index equal its icon
        // number.
        for (int k = 0; k < ICON_COUNT; k++)
            ImageList_ReplaceIcon(hPictures, -1, LoadIconA(hGlobalInstance, MAKEINTRESOURCEA(IDI_VIDEO0 + k)));
        PumpFor(100);
    }
    void TearDown() override
    {
        MouseAway();
        ImageList_Destroy(hPictures);
        MainWindowTest::TearDown();
    }

    // Pixels that differ between the screen and the strip drawn with iSelected highlighted,
    // over every icon square; areas of the child windows (which lie on top) are left out.
    int StripMismatches(int iSelected)
    {
        Canvas screen(rClient.right, rClient.bottom), wanted(rClient.right, rClient.bottom);
        FromClient(screen, hWnd);
        HBRUSH hbr = CreateSolidBrush(GENERAL_WINDOW_BACKGROUND);
        FillRect(wanted.hdc, &rClient, hbr);
        DeleteObject(hbr);
        // Ascending order puts the higher index on top where icons overlap. With iSelected -1 no
        // index matches and all are drawn plain.
        for (int q = 0; q < ICON_COUNT; q++)
            ImageList_Draw(hPictures, q, wanted.hdc, rIcons[q].left, rIcons[q].top,
                           q == iSelected ? ILD_SELECTED : ILD_NORMAL);
        std::vector<RECT> rChildren;
        for (HWND h : ChildWindows(hWnd)) {
            RECT r;
            GetWindowRect(h, &r);
            MapWindowPoints(NULL, hWnd, (POINT *)&r, 2);
            rChildren.push_back(r);
        }
        int nDiffer = 0;
        for (const RECT &rIcon : rIcons) {
            RECT r;
            // A dropped icon may stick out of the client area, and Canvas::At does not check its
            // range, so only the part inside is read; an icon wholly outside is skipped.
            if (!IntersectRect(&r, &rIcon, &rClient))
                continue;
            for (int y = r.top; y < r.bottom; y++)
                for (int x = r.left; x < r.right; x++) {
                    POINT p = {x, y};
                    bool bCovered = false;
                    for (const RECT &rc : rChildren)
                        bCovered = bCovered || PtInRect(&rc, p);
                    // A pixel shared by two overlapping icons can count twice, which does no harm
                    // as the tests only ask whether the count is zero.
                    if (!bCovered && screen.At(x, y) != wanted.At(x, y))
                        nDiffer++;
                }
        }
        return nDiffer;
    }
    void ExpectStrip(int iSelected, const char *cWhen)
    {
        EXPECT_EQ(StripMismatches(iSelected), 0)
            << cWhen << ": the strip does not look as with "
            << (iSelected >= 0 && iSelected < ICON_COUNT ? "icon " + std::to_string(iSelected) : std::string("none"))
            << " highlighted";
    }
    // Drags icon k in the program and shifts its expected square by the same distance, since an
    // icon keeps its offset from the cursor. A drag from (316, 121) to (330, 150) moves the square
    // by 14 and 29.
    void Dragged(int k, int xPress, int yPress, int xRelease, int yRelease)
    {
        Drag(hWnd, xPress, yPress, xRelease, yRelease);
        OffsetRect(&rIcons[k], xRelease - xPress, yRelease - yPress);
        PumpFor(50);
    }
};

TEST_F(IconStripScreen, HighlightFollowsTheLastPressFromTheReleaseOn)
{
    ExpectStrip(-1, "at start");
    // Without a visible difference between the two looks, the zero counts below would prove
    // nothing about highlighting.
    ASSERT_NE(StripMismatches(0), 0) << "a highlighted icon cannot be told from a plain one";

    for (int k : {3, 0, 5}) {
        // x 325 lies right of the up-downs, which end at 320, so the main window gets the click;
        // for icon 3 y is 125.
        Click(hWnd, 325, ICON_PITCH * k + 20);
        PumpFor(50);
        ExpectStrip(k, "after a click");
    }

    // a press on nothing clears the selection, but nothing is repainted before the release
    Press(hWnd, 360, 300);
    PumpFor(50);
    ExpectStrip(5, "after a press on empty client area");
    Release(hWnd, 360, 300);
    PumpFor(50);
    ExpectStrip(-1, "after the release");

    DoubleClick(hWnd, 325, 2 * ICON_PITCH + 10);
    PumpFor(50);
    ExpectStrip(2, "after a double-click on icon 2");
    // Only the double-click message is sent, with no release after it, so the selection is cleared
    // while the screen still shows icon 2 highlighted.
    SendMessageA(hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MousePos(380, 10));
    PumpFor(50);
    ExpectStrip(2, "after a double-click on nothing, before any repaint");
    InvalidateRect(hWnd, NULL, TRUE);
    PumpFor(50);
    ExpectStrip(-1, "after a double-click on nothing, at the next repaint");
}

TEST_F(IconStripScreen, HigherIndexIsPaintedOnTopAndDropsAnywhereShow)
{
    // 3 half over 4, 1 dropped partly above the client area, 0 partly right of the window
    Dragged(3, 316, 121, 330, 150);
    // Moves the square from (300, 35) to (335, -25), leaving its lowest 7 rows in view.
    Dragged(1, 325, 50, 360, -10);
    // Icon 0 is dragged last and so takes the highlight, which leaves 3 and 4 plain for the
    // comparison below.
    Dragged(0, 325, 10, 400, 230);
    ExpectStrip(0, "after the drops");
    // where 3 and 4 overlap, the screen is 4's picture wherever 4 is opaque and looks unlike 3
    Canvas screen(rClient.right, rClient.bottom);
    FromClient(screen, hWnd);
    Canvas fourOnBlack(ICON_SIZE, ICON_SIZE), fourOnWhite(ICON_SIZE, ICON_SIZE), three(ICON_SIZE, ICON_SIZE);
    PatBlt(fourOnWhite.hdc, 0, 0, ICON_SIZE, ICON_SIZE, WHITENESS);
    ImageList_Draw(hPictures, 4, fourOnBlack.hdc, 0, 0, ILD_NORMAL);
    ImageList_Draw(hPictures, 4, fourOnWhite.hdc, 0, 0, ILD_NORMAL);
    ImageList_Draw(hPictures, 3, three.hdc, 0, 0, ILD_NORMAL);
    RECT rOverlap;
    // Icon 3 now starts at (314, 134) and icon 4 at (300, 140), so they share 18 by 26 pixels.
    ASSERT_TRUE(IntersectRect(&rOverlap, &rIcons[3], &rIcons[4]));
    int nFour = 0, nDistinct = 0;
    for (int y = rOverlap.top; y < rOverlap.bottom; y++)
        for (int x = rOverlap.left; x < rOverlap.right; x++) {
            int x4 = x - rIcons[4].left, y4 = y - rIcons[4].top, x3 = x - rIcons[3].left, y3 = y - rIcons[3].top;
            DWORD cFour = fourOnBlack.At(x4, y4);
            // A pixel of icon 4 that comes out the same on black and on white is opaque; one that
            // also differs from icon 3 tells which of them is on top.
            if (cFour == fourOnWhite.At(x4, y4) && cFour != three.At(x3, y3)) {
                nDistinct++;
                nFour += screen.At(x, y) == cFour;
            }
        }
    // Keeps the next check from passing on an empty or tiny sample.
    EXPECT_GT(nDistinct, 50);
    EXPECT_EQ(nFour, nDistinct) << "icon 4 is not on top of icon 3";
}

TEST_F(IconStripScreen, DragImageFollowsInWindowCoordinatesAndLeavesNoTrace)
{
    RECT rWindow;
    GetWindowRect(hWnd, &rWindow);
    int cx = rWindow.right - rWindow.left, cy = rWindow.bottom - rWindow.top;
    Canvas before(cx, cy), during(cx, cy), after(cx, cy);
    FromWindow(before, hWnd);

    // icon 3 pressed at its centre and moved over the caption and menu bar: negative client y
    const int xHot = 16, yHot = 16, xTo = 200, yTo = -18;
    Press(hWnd, 300 + xHot, 105 + yHot);
    Move(hWnd, 250, 60);
    // Holds the image at client rows -34 to -3, wholly above the client area, so the scan of the
    // rows above yClient can find all of it.
    Move(hWnd, xTo, yTo);
    PumpFor(50);
    FromWindow(during, hWnd);
    // the changed pixels of the top of the window make up the drag image's square
    int yClient = nYBorder + nYCaption + nYMenu;
    // Starts inside out, so the first changed pixel sets all four sides; right and bottom are one
    // past the last pixel, as in any RECT. If nothing changed, it stays so and the comparison
    // fails.
    RECT rChanged = {cx, cy, -1, -1};
    for (int y = 0; y < yClient; y++)
        for (int x = 0; x < cx; x++)
            if (before.At(x, y) != during.At(x, y)) {
                rChanged.left = std::min<LONG>(rChanged.left, x);
                rChanged.top = std::min<LONG>(rChanged.top, y);
                rChanged.right = std::max<LONG>(rChanged.right, x + 1);
                rChanged.bottom = std::max<LONG>(rChanged.bottom, y + 1);
            }
    POINT pWanted = IconDragPoint({xTo, yTo}, nXBorder, nYBorder, nYCaption, nYMenu);
    RECT rWanted = {pWanted.x - xHot, pWanted.y - yHot, pWanted.x - xHot + ICON_SIZE, pWanted.y - yHot + ICON_SIZE};
    EXPECT_EQ(RectText(rChanged), RectText(rWanted)) << "drag image not where the cursor holds it";

    Release(hWnd, xTo, yTo);
    PumpFor(100);
    FromWindow(after, hWnd);
    int nLeft = 0;
    for (int y = 0; y < yClient; y++)
        for (int x = 0; x < cx; x++)
            nLeft += before.At(x, y) != after.At(x, y);
    EXPECT_EQ(nLeft, 0) << "the drag image stays painted over the caption or menu bar";
    EXPECT_TRUE(RectIs(ToolOf(hWnd, 3).rect, xTo - xHot, yTo - yHot));
    // wholly above the client area: out of reach, and the rest looks as before with 3 selected
    OffsetRect(&rIcons[3], xTo - 316, yTo - 121);
    ExpectStrip(3, "after the drop above the client area");
}

TEST_F(IconStripScreen, UpDownsTakeTheRealClicksOverTheIcons)
{
    // row 0's up arrow over icon 0, row 3's down arrow over icon 2's top rows
    MouseClick(hWnd, 310, 4);
    // A real click arrives through the input queue, so the position is polled instead of read
    // once.
    EXPECT_TRUE(PumpUntil([&] { return RowPos(hWnd, 0) == 1; }, 3000)) << "row 0 is " << RowPos(hWnd, 0);
    // y 70 is in the lower half of row 3, which spans 54 to 72, and is also icon 2's first row.
    // One step down from 0 wraps to 100.
    MouseClick(hWnd, 305, 70);
    EXPECT_TRUE(PumpUntil([&] { return RowPos(hWnd, 3) == 100; }, 3000)) << "row 3 is " << RowPos(hWnd, 3);
    MouseAway();
    EXPECT_EQ(WindowText(EditOf(hWnd, 0)), "1");
    EXPECT_EQ(WindowText(EditOf(hWnd, 3)), "100");
    PumpFor(100);
    // No highlight shows that the icons under the arrows got none of the clicks.
    ExpectStrip(-1, "after clicks on the up-downs");
    EXPECT_TRUE(RectIs(ToolOf(hWnd, 0).rect, 300, 0));
    EXPECT_TRUE(RectIs(ToolOf(hWnd, 2).rect, 300, 70));

    // beside the up-downs the same icons take the clicks
    MouseClick(hWnd, 326, 10);
    MouseAway();
    EXPECT_TRUE(PumpUntil([&] { return StripMismatches(0) == 0; }, 3000)) << "icon 0 not highlighted by a real click";
    // Same column as the arrows, but y 80 is below the last up-down, which ends at 72.
    MouseClick(hWnd, 310, 80);
    MouseAway();
    EXPECT_TRUE(PumpUntil([&] { return StripMismatches(2) == 0; }, 3000)) << "icon 2 not highlighted by a real click";
    EXPECT_EQ(RowPos(hWnd, 0), 1);
    EXPECT_EQ(RowPos(hWnd, 3), 100);
}

struct TipSeen {
    bool bShown = false;
    int nTool = -1;
    RECT rTip = {};
};

// Notes when this thread took from its queue the first mouse move to a point of a window.
struct MoveWatch {
    static inline HWND hWatched;
    static inline LPARAM lWanted;
    static inline DWORD dwArrived;
    static inline HHOOK hHook;
    MoveWatch(HWND hWnd, int x, int y)
    {
        hWatched = hWnd;
        lWanted = MousePos(x, y);
        dwArrived = 0;
        hHook = SetWindowsHookExA(WH_GETMESSAGE, Hook, NULL, GetCurrentThreadId());
    }
    ~MoveWatch() { UnhookWindowsHookEx(hHook); }
    static LRESULT CALLBACK Hook(int nCode, WPARAM wParam, LPARAM lParam)
    {
        const MSG *p = (const MSG *)lParam;
        if (nCode == HC_ACTION && wParam == PM_REMOVE && !dwArrived && p->hwnd == hWatched &&
            p->message == WM_MOUSEMOVE && p->lParam == lWanted)
            dwArrived = GetTickCount();
        return CallNextHookEx(NULL, nCode, wParam, lParam);
    }
};

TipSeen TipOf(HWND hWnd)
{
    TipSeen seen;
    HWND hTip = ToolTipOf(hWnd);
    if (!hTip || !IsWindowVisible(hTip))
        return seen;
    seen.bShown = true;
    TOOLINFOA ti = {};
    // The tooltip control rejects a structure size it does not know; the V1 size leaves out the
    // fields added later.
    ti.cbSize = TTTOOLINFOA_V1_SIZE;
    // On failure nTool stays -1, which matches no icon.
    if (SendMessageA(hTip, TTM_GETCURRENTTOOLA, 0, (LPARAM)&ti))
        seen.nTool = (int)ti.uId;
    GetWindowRect(hTip, &seen.rTip);
    return seen;
}

// The pointer to a client point of hWnd; when the window took that move from its queue, or 0.
DWORD PointerTo(HWND hWnd, int x, int y)
{
    MoveWatch watch(hWnd, x, y);
    MouseTo(hWnd, x, y);
    PumpUntil([] { return MoveWatch::dwArrived != 0; }, 5000);
    return MoveWatch::dwArrived;
}

TEST_F(IconStripScreen, HoverShowsTheTitleCentredUnderTheIconWhereverItIs)
{
    // k's tip, over the middle of where the icon is drawn
    auto ExpectTipUnder = [&](int k, RECT rIcon, const char *cWhen) {
        MouseTo(hWnd, (rIcon.left + rIcon.right) / 2, (rIcon.top + rIcon.bottom) / 2);
        ASSERT_TRUE(PumpUntil([&] { return TipOf(hWnd).bShown; }, 5000)) << cWhen << ": no tooltip";
        TipSeen tip = TipOf(hWnd);
        EXPECT_EQ(tip.nTool, k) << cWhen;
        MapWindowPoints(hWnd, NULL, (POINT *)&rIcon, 2);
        EXPECT_NEAR((tip.rTip.left + tip.rTip.right) / 2.0, (rIcon.left + rIcon.right) / 2.0, 2.0)
            << cWhen << ": not centred";
        EXPECT_GE(tip.rTip.top, rIcon.bottom) << cWhen << ": not under the icon";
        EXPECT_LT(tip.rTip.top, rIcon.bottom + 30) << cWhen << ": far from the icon";
        MouseAway();
        EXPECT_TRUE(PumpUntil([&] { return !TipOf(hWnd).bShown; }, 5000)) << cWhen << ": tooltip stays";
    };
    ExpectTipUnder(5, rIcons[5], "icon 5 in place");
    ExpectTipUnder(3, rIcons[3], "icon 3 in place");

    Dragged(5, 316, 191, 360, 260);
    ExpectTipUnder(5, rIcons[5], "icon 5 after the drag");
    // The old place has no tool any more. The tip comes when the pointer moves onto another tool
    // than it last moved over, so it first rests where there is none, then at the old place, past
    // the tip's delay counted from when the window got the move, which a busy machine may hand
    // over late.
    ASSERT_NE(PointerTo(hWnd, 380, 100), 0u) << "the move did not reach the window";
    DWORD dwArrived = PointerTo(hWnd, 316, 191);
    ASSERT_NE(dwArrived, 0u) << "the move did not reach the window";
    DWORD dwDelay = (DWORD)SendMessageA(ToolTipOf(hWnd), TTM_GETDELAYTIME, TTDT_INITIAL, 0);
    PumpUntil([&] { return TipOf(hWnd).bShown || GetTickCount() - dwArrived >= dwDelay + 500; }, dwDelay + 5000);
    // a timer that came due while the test was held up fires at the next look into the queue
    PumpFor(0);
    EXPECT_FALSE(TipOf(hWnd).bShown) << "a tooltip at the old place of icon 5";
}

} // namespace
