// The animation panel's rows and control as created, the arrows, and the frame stepping.
#include <vector>
#include "WorkbenchDrive.h"

namespace {

// Checks the four parameter rows and the animation control as the main window creates them, then
// works the up-downs with mouse and key messages aimed straight at them. Rectangles are compared
// in the main window's client coordinates. The fixture makes a new window for each test, so rows
// left at other values by one test do not reach the next. Posted input is handled only while
// messages are pumped, so results are read after PumpFor.
class AnimatePanel : public MainWindowTest {
protected:
    RECT ChildRect(HWND h)
    {
        RECT r;
        GetWindowRect(h, &r);
        // Treats the RECT as two POINTs, so one call converts both corners from screen to client
        // coordinates.
        MapWindowPoints(NULL, hWnd, (POINT *)&r, 2);
        return r;
    }
    // a press and release on an arrow of row q's up-down, as the mouse sends them
    void ArrowClick(int q, bool bUp)
    {
        HWND hSpin = SpinOf(hWnd, q);
        RECT rc;
        GetClientRect(hSpin, &rc);
        // The arrows are stacked, so a quarter and three quarters of the height fall on different
        // ones: y 4 for up and 13 for down in a client area 18 high.
        LPARAM lPos = MAKELPARAM(rc.right / 2, bUp ? rc.bottom / 4 : rc.bottom * 3 / 4);
        SendMessageA(hSpin, WM_LBUTTONDOWN, MK_LBUTTON, lPos);
        // The release follows at once, before a held arrow would start repeating, so one call
        // makes one step.
        SendMessageA(hSpin, WM_LBUTTONUP, 0, lPos);
        PumpFor(0);
    }
};

TEST_F(AnimatePanel, FourRowsOfLabelEditAndUpDown)
{
    const char *const cCaptions[PARAM_ROW_COUNT] = {"Старт кадр:", "Стоп кадр:", "Повторов:", "Межкадровый интервал:"};
    HWND h = GetWindow(hWnd, GW_CHILD);
    for (int q = 0; q < PARAM_ROW_COUNT; q++) {
        SCOPED_TRACE("row " + std::to_string(q));
        // label, edit, up-down in creation order
        HWND hLabel = h, hEdit = GetWindow(hLabel, GW_HWNDNEXT), hSpin = GetWindow(hEdit, GW_HWNDNEXT);
        // Leaves h on the next row's label; after the last row it is the animation control,
        // checked below the loop.
        h = GetWindow(hSpin, GW_HWNDNEXT);
        ASSERT_TRUE(hLabel && hEdit && hSpin);

        EXPECT_EQ(ClassOf(hLabel), "Static");
        EXPECT_EQ(WindowText(hLabel), cCaptions[q]);
        EXPECT_EQ(GetDlgCtrlID(hLabel), 0);
        // SS_TYPEMASK takes in the whole type field, because static types are numbers and not
        // single bits.
        EXPECT_EQ(GetWindowLongA(hLabel, GWL_STYLE) & (WS_CHILD | WS_VISIBLE | SS_TYPEMASK),
                  WS_CHILD | WS_VISIBLE | SS_RIGHT);
        EXPECT_EQ(RectText(ChildRect(hLabel)), RectText({0, 18 * q, 170, 18 * q + 18}));

        EXPECT_EQ(ClassOf(hEdit), "Edit");
        EXPECT_EQ(WindowText(hEdit), "0");
        EXPECT_EQ(GetDlgCtrlID(hEdit), 0);
        LONG lEdit = GetWindowLongA(hEdit, GWL_STYLE);
        EXPECT_EQ(lEdit & (WS_CHILD | WS_VISIBLE | ES_NUMBER | ES_READONLY),
                  WS_CHILD | WS_VISIBLE | ES_NUMBER | ES_READONLY);
        EXPECT_EQ(RectText(ChildRect(hEdit)), RectText({170, 18 * q, 270, 18 * q + 18})) << "the buddy keeps its width";

        EXPECT_EQ(ClassOf(hSpin), UPDOWN_CLASSA);
        EXPECT_EQ(GetDlgCtrlID(hSpin), IDC_PARAM_SPIN0 + q);
        EXPECT_EQ(hSpin, SpinOf(hWnd, q));
        LONG lSpin = GetWindowLongA(hSpin, GWL_STYLE);
        EXPECT_EQ(lSpin & (WS_CHILD | WS_VISIBLE | UDS_WRAP | UDS_SETBUDDYINT | UDS_AUTOBUDDY),
                  WS_CHILD | WS_VISIBLE | UDS_WRAP | UDS_SETBUDDYINT | UDS_AUTOBUDDY);
        // With neither alignment style the up-down does not attach itself to the edit and narrow
        // it, so the edit keeps its 100 pixels.
        EXPECT_EQ(lSpin & (UDS_ARROWKEYS | UDS_ALIGNLEFT | UDS_ALIGNRIGHT | UDS_HORZ), 0);
        EXPECT_EQ(RectText(ChildRect(hSpin)), RectText({270, 18 * q, 320, 18 * q + 18}))
            << "the up-down keeps its size";
        // UDS_AUTOBUDDY picks the window just before the up-down in z-order, so the edit has to be
        // created right before it.
        EXPECT_EQ((HWND)SendMessageA(hSpin, UDM_GETBUDDY, 0, 0), hEdit);
        LRESULT lrRange = SendMessageA(hSpin, UDM_GETRANGE, 0, 0);
        EXPECT_EQ(LOWORD(lrRange), 100) << "upper";
        EXPECT_EQ(HIWORD(lrRange), 0) << "lower";
        EXPECT_EQ(RowPos(hWnd, q), 0);
    }
    HWND hAnimate = h;
    ASSERT_TRUE(hAnimate);
    EXPECT_EQ(ClassOf(hAnimate), "SysAnimate32");
    EXPECT_EQ(hAnimate, AnimateOf(hWnd));
    EXPECT_EQ(GetDlgCtrlID(hAnimate), 0);
    LONG lAnimate = GetWindowLongA(hAnimate, GWL_STYLE);
    EXPECT_EQ(lAnimate & (WS_CHILD | WS_VISIBLE | ACS_CENTER), WS_CHILD | WS_VISIBLE | ACS_CENTER);
    EXPECT_EQ(lAnimate & (ACS_TIMER | ACS_TRANSPARENT | ACS_AUTOPLAY), 0);
    EXPECT_EQ(RectText(ChildRect(hAnimate)), RectText({7, 75, 277, 345}));
    EXPECT_EQ(GetWindow(hAnimate, GW_HWNDNEXT), (HWND)NULL) << "nothing else on the main window";
}

TEST_F(AnimatePanel, ArrowsStepAndWrapAtTheEnds)
{
    // Going up, 99 must reach 100 and only the step from there wraps to 0; going down, 1 must
    // reach 0 before 0 wraps to 100.
    struct {
        int q, nStart;
        bool bUp;
        int nExpected;
    } const cases[] = {
        {0, 100, true, 0},  {1, 0, false, 100}, {2, 50, true, 51},
        {3, 50, false, 49}, {0, 99, true, 100}, {1, 1, false, 0},
    };
    for (const auto &c : cases) {
        SendMessageA(SpinOf(hWnd, c.q), UDM_SETPOS, 0, MAKELPARAM(c.nStart, 0));
        ArrowClick(c.q, c.bUp);
        EXPECT_EQ(RowPos(hWnd, c.q), c.nExpected) << "row " << c.q << " from " << c.nStart << (c.bUp ? " up" : " down");
        EXPECT_EQ(WindowText(EditOf(hWnd, c.q)), std::to_string(c.nExpected)) << "row " << c.q;
    }
    // each click moves its own row only
    RowsSet(hWnd, 10, 20, 30, 40);
    ArrowClick(2, true);
    EXPECT_EQ(RowPos(hWnd, 0), 10);
    EXPECT_EQ(RowPos(hWnd, 1), 20);
    EXPECT_EQ(RowPos(hWnd, 2), 31);
    EXPECT_EQ(RowPos(hWnd, 3), 40);
}

TEST_F(AnimatePanel, EditsAndUpDownsTakeNoTyping)
{
    // A 7 gives backspace something to erase, and a digit that got through would lengthen it.
    SendMessageA(SpinOf(hWnd, 1), UDM_SETPOS, 0, MAKELPARAM(7, 0));
    for (int q = 0; q < PARAM_ROW_COUNT; q++) {
        HWND hEdit = EditOf(hWnd, q), hSpin = SpinOf(hWnd, q);
        std::string cBefore = WindowText(hEdit);
        for (HWND hTarget : {hEdit, hSpin}) {
            for (WPARAM vk : {(WPARAM)VK_UP, (WPARAM)VK_DOWN, (WPARAM)VK_BACK, (WPARAM)VK_DELETE}) {
                PostMessageA(hTarget, WM_KEYDOWN, vk, 1);
                PostMessageA(hTarget, WM_KEYUP, vk, 0xC0000001);
            }
            // Going through std::string leaves out the terminating zero that a loop over the
            // literal itself would post as well.
            for (char ch : std::string("59\b")) {
                PostMessageA(hTarget, WM_CHAR, (unsigned char)ch, 1);
            }
            PumpFor(50);
        }
        EXPECT_EQ(WindowText(hEdit), cBefore) << "row " << q;
        EXPECT_EQ(RowPos(hWnd, q), q == 1 ? 7 : 0) << "row " << q;
    }
}

} // namespace
