// The icon strip driven with mouse messages; positions read back through the tooltip's tools.
#include "WorkbenchDrive.h"
#include "workbench/workbench.h"

namespace {

const char *const cTitles[ICON_COUNT] = {"Днём с огнём",        "Клёво",  "Броненосец Потёмкин",
                                         "Телефон и компьютер", "Флайер", "Компьютер и телефон"};

// What image k of a list draws in a style, on the main window's background.
std::vector<DWORD> Drawn(HIMAGELIST hList, int k, UINT fStyle)
{
    Canvas c(ICON_SIZE, ICON_SIZE);
    HBRUSH hbr = CreateSolidBrush(RGB(160, 160, 255));
    RECT r = {0, 0, ICON_SIZE, ICON_SIZE};
    FillRect(c.hdc, &r, hbr);
    DeleteObject(hbr);
    ImageList_Draw(hList, k, c.hdc, 0, 0, fStyle);
    GdiFlush();
    return std::vector<DWORD>(c.pBits, c.pBits + ICON_SIZE * ICON_SIZE);
}

TEST(IconListAppend, SameImagesAsReplaceIcon)
{
    HINSTANCE hInstance = GetModuleHandleA(NULL);
    HIMAGELIST hReplaced = ImageList_Create(ICON_SIZE, ICON_SIZE, ILC_MASK, ICON_COUNT, ICON_LIST_GROWTH);
    HIMAGELIST hAppended = ImageList_Create(ICON_SIZE, ICON_SIZE, ILC_MASK, ICON_COUNT, ICON_LIST_GROWTH);
    std::vector<HICON> vIcons;
    for (int k = 0; k < ICON_COUNT; k++)
        vIcons.push_back(LoadIconA(hInstance, MAKEINTRESOURCEA(IDI_VIDEO0 + k)));
    // a monochrome icon too: its picture and mask share one bitmap
    BYTE bAnd[ICON_SIZE * ICON_SIZE / 8], bXor[ICON_SIZE * ICON_SIZE / 8];
    for (size_t n = 0; n < sizeof bAnd; n++)
        bAnd[n] = (BYTE)(n % 8 < 4 ? 0xF0 : 0x00), bXor[n] = (BYTE)(n % 3 ? 0x3C : 0xFF);
    HICON hMono = CreateIcon(hInstance, ICON_SIZE, ICON_SIZE, 1, 1, bAnd, bXor);
    vIcons.push_back(hMono);
    for (size_t k = 0; k < vIcons.size(); k++) {
        ASSERT_TRUE(vIcons[k]) << k;
        EXPECT_EQ(ImageList_ReplaceIcon(hReplaced, ICON_APPEND, vIcons[k]), (int)k);
        EXPECT_EQ(IconListAppend(hAppended, vIcons[k]), (int)k);
    }
    EXPECT_EQ(ImageList_GetImageCount(hAppended), (int)vIcons.size());
    for (size_t k = 0; k < vIcons.size(); k++)
        for (UINT fStyle : {ILD_NORMAL, ILD_SELECTED, ILD_IMAGE, ILD_MASK})
            EXPECT_TRUE(Drawn(hAppended, k, fStyle) == Drawn(hReplaced, k, fStyle))
                << "image " << k << ", style " << fStyle;
    DestroyIcon(hMono);
    ImageList_Destroy(hReplaced);
    ImageList_Destroy(hAppended);
}

class IconStrip : public MainWindowTest {
protected:
    void TearDown() override
    {
        if (GetCapture() == hWnd)
            ReleaseCapture();
        MainWindowTest::TearDown();
    }
    void ExpectToolsAt(const RECT (&rWanted)[ICON_COUNT], const char *cWhen)
    {
        for (int k = 0; k < ICON_COUNT; k++) {
            ToolSeen t = ToolOf(hWnd, k);
            EXPECT_TRUE(t.bFound) << cWhen << ": tool " << k;
            EXPECT_EQ(RectText(t.rect), RectText(rWanted[k])) << cWhen << ": tool " << k;
        }
    }
    void ExpectIdle(const char *cWhen)
    {
        EXPECT_NE(GetCapture(), hWnd) << cWhen;
        EXPECT_EQ(ImageList_GetDragImage(NULL, NULL), (HIMAGELIST)NULL) << cWhen << ": a drag image is still open";
    }
};

TEST_F(IconStrip, MetricsReadAtCreation)
{
    EXPECT_EQ(nXBorder, GetSystemMetrics(SM_CXBORDER));
    EXPECT_EQ(nYBorder, GetSystemMetrics(SM_CYBORDER));
    EXPECT_EQ(nYCaption, GetSystemMetrics(SM_CYCAPTION));
    EXPECT_EQ(nYMenu, GetSystemMetrics(SM_CYMENU));
}

TEST_F(IconStrip, OneCentredToolPerIconWithItsTitle)
{
    HWND hTip = ToolTipOf(hWnd);
    ASSERT_TRUE(hTip) << "no tooltip window owned by the main window";
    EXPECT_EQ(GetWindowLongA(hTip, GWL_STYLE) & TTS_ALWAYSTIP, TTS_ALWAYSTIP);
    EXPECT_EQ(SendMessageA(hTip, TTM_GETTOOLCOUNT, 0, 0), 6);
    for (int k = 0; k < ICON_COUNT; k++) {
        // the tools in the order they were added, read with the 40-byte record
        char cText[256] = "";
        TOOLINFOA ti = {};
        ti.cbSize = TTTOOLINFOA_V1_SIZE;
        ti.lpszText = cText;
        ASSERT_TRUE(SendMessageA(hTip, TTM_ENUMTOOLSA, k, (LPARAM)&ti)) << "tool " << k;
        EXPECT_EQ(ti.uId, (UINT_PTR)k);
        EXPECT_EQ(ti.hwnd, hWnd);
        EXPECT_EQ(ti.uFlags, (UINT)TTF_CENTERTIP) << "tool " << k;
        EXPECT_EQ(RectText(ti.rect), RectText(IconStartRect(k))) << "tool " << k;
        EXPECT_EQ(ti.hinst, (HINSTANCE)NULL);
        EXPECT_EQ(std::string(cText), cTitles[k]) << "tool " << k;
    }
}

TEST_F(IconStrip, ClickWithoutMovingLeavesEveryIconInPlace)
{
    RECT rWanted[ICON_COUNT];
    for (int k = 0; k < ICON_COUNT; k++)
        rWanted[k] = IconStartRect(k);
    for (int k = 0; k < ICON_COUNT; k++) {
        // pressed off centre: the hot spot is where the press was, the drop puts it back there
        Click(hWnd, 300 + 5 + k, ICON_PITCH * k + 31 - k);
        ExpectToolsAt(rWanted, "after a click");
        ExpectIdle("after a click");
    }
}

TEST_F(IconStrip, DragGoesToReleasePointMinusHotSpotAnywhere)
{
    struct {
        const char *cWhat;
        int k, xPress, yPress, xRelease, yRelease;
    } const cases[] = {
        {"free client area", 3, 316, 121, 360, 300},    {"left of and above the client area", 2, 305, 90, -40, -50},
        {"right of the window", 5, 331, 206, 600, 100}, {"below the window", 1, 300, 35, 100, 700},
        {"on the labels, far left", 0, 320, 10, 5, 5},  {"a dropped icon dragged again", 3, 346, 286, 345, 200},
    };
    RECT rWanted[ICON_COUNT];
    for (int k = 0; k < ICON_COUNT; k++)
        rWanted[k] = IconStartRect(k);
    for (const auto &c : cases) {
        int xHot = c.xPress - rWanted[c.k].left, yHot = c.yPress - rWanted[c.k].top;
        ASSERT_TRUE(xHot >= 0 && xHot < 32 && yHot >= 0 && yHot < 32) << c.cWhat;
        Press(hWnd, c.xPress, c.yPress);
        EXPECT_EQ(GetCapture(), hWnd) << c.cWhat << ": no capture while dragging";
        EXPECT_NE(ImageList_GetDragImage(NULL, NULL), (HIMAGELIST)NULL) << c.cWhat << ": no drag image";
        // the tool stays at the old place until the drop
        ExpectToolsAt(rWanted, c.cWhat);
        for (int n = 1; n <= 4; n++)
            Move(hWnd, c.xPress + (c.xRelease - c.xPress) * n / 4, c.yPress + (c.yRelease - c.yPress) * n / 4);
        ExpectToolsAt(rWanted, c.cWhat);
        Release(hWnd, c.xRelease, c.yRelease);
        rWanted[c.k] = {c.xRelease - xHot, c.yRelease - yHot, c.xRelease - xHot + ICON_SIZE,
                        c.yRelease - yHot + ICON_SIZE};
        ExpectToolsAt(rWanted, c.cWhat);
        ExpectIdle(c.cWhat);
    }
    // the old places are empty now: a press there drags nothing
    Click(hWnd, 316, 121);
    Press(hWnd, 310, 190);
    EXPECT_NE(GetCapture(), hWnd);
    Release(hWnd, 200, 200);
    ExpectToolsAt(rWanted, "after presses on emptied places");
}

TEST_F(IconStrip, OverlapTheLowerIndexIsTheOneDragged)
{
    // icon 4 dropped half over icon 5, then icon 5 dropped half over icon 2
    Drag(hWnd, 316, 156, 326, 176);
    RECT r4 = ToolOf(hWnd, 4).rect;
    ASSERT_TRUE(RectIs(r4, 310, 160)) << RectText(r4);
    Drag(hWnd, 316, 200, 330, 100);
    RECT r5 = ToolOf(hWnd, 5).rect;
    ASSERT_TRUE(RectIs(r5, 314, 75)) << RectText(r5);

    // a press where 2 and 5 overlap takes 2
    Drag(hWnd, 320, 90, 120, 380);
    EXPECT_TRUE(RectIs(ToolOf(hWnd, 2).rect, 100, 360)) << RectText(ToolOf(hWnd, 2).rect);
    EXPECT_TRUE(RectIs(ToolOf(hWnd, 5).rect, 314, 75)) << RectText(ToolOf(hWnd, 5).rect);

    // 3 dropped exactly on 4: the press takes 3, the lower one, though 4 is painted over it
    RECT rBefore4 = ToolOf(hWnd, 4).rect;
    Drag(hWnd, 300, 105, 310, 160);
    ASSERT_TRUE(RectIs(ToolOf(hWnd, 3).rect, rBefore4.left, rBefore4.top));
    Drag(hWnd, 311, 161, 360, 300);
    EXPECT_TRUE(RectIs(ToolOf(hWnd, 3).rect, 359, 299)) << RectText(ToolOf(hWnd, 3).rect);
    EXPECT_TRUE(RectIs(ToolOf(hWnd, 4).rect, 310, 160)) << RectText(ToolOf(hWnd, 4).rect);
}

TEST_F(IconStrip, LosingTheCaptureEndsTheDragWithoutMoving)
{
    HWND hOther = CreateWindowExA(0, "static", "other", WS_POPUP, 600, 600, 50, 50, NULL, NULL, hGlobalInstance, NULL);
    ASSERT_TRUE(hOther);
    RECT rWanted[ICON_COUNT];
    for (int k = 0; k < ICON_COUNT; k++)
        rWanted[k] = IconStartRect(k);
    struct {
        const char *cWhat;
        bool bOtherWindow;
    } const cases[] = {{"another window took the mouse", true}, {"the capture was released", false}};
    for (const auto &c : cases) {
        Press(hWnd, 316, 85);
        Move(hWnd, 200, 250);
        ASSERT_EQ(GetCapture(), hWnd) << c.cWhat;
        if (c.bOtherWindow)
            SetCapture(hOther);
        else
            ReleaseCapture();
        EXPECT_EQ(ImageList_GetDragImage(NULL, NULL), (HIMAGELIST)NULL) << c.cWhat << ": the drag goes on";
        // moves and the release that follow belong to no drag
        Move(hWnd, 150, 250);
        Release(hWnd, 150, 250);
        ExpectToolsAt(rWanted, c.cWhat);
        if (c.bOtherWindow) {
            EXPECT_EQ(GetCapture(), hOther) << "the release took the other window's capture away";
            ReleaseCapture();
        }
        // a new drag works as before
        Drag(hWnd, 316, 85, 360, 250);
        rWanted[2] = {344, 235, 376, 267};
        ExpectToolsAt(rWanted, c.cWhat);
        ExpectIdle(c.cWhat);
        Drag(hWnd, 360, 250, 316, 85);
        rWanted[2] = IconStartRect(2);
    }
    DestroyWindow(hOther);
}

TEST_F(IconStrip, PressOrDoubleClickOnNothingStartsNothing)
{
    RECT rWanted[ICON_COUNT];
    for (int k = 0; k < ICON_COUNT; k++)
        rWanted[k] = IconStartRect(k);
    Press(hWnd, 360, 300);
    ExpectIdle("press on empty client area");
    Move(hWnd, 316, 121);
    Release(hWnd, 316, 121);
    ExpectToolsAt(rWanted, "release over an icon after a press on nothing");

    DoubleClick(hWnd, 360, 300);
    ExpectIdle("double-click on empty client area");
    EXPECT_FALSE(AnimateTimerWasRunning(hWnd));

    // a double-click on an icon leaves it in place, with no capture and no drag
    DoubleClick(hWnd, 320, 150);
    ExpectIdle("double-click on an icon");
    ExpectToolsAt(rWanted, "double-click on an icon");
}

TEST_F(IconStrip, UpDownsLieOverTheIconsTheyCover)
{
    struct {
        int x, y;
        int nSpin; // -1: the main window itself
    } const cases[] = {
        {305, 5, 0},    // icon 0 under row 0's up-down
        {319, 35, 1},   // icon 1's top row under row 1's
        {319, 40, 2},   // and its next rows under row 2's
        {300, 71, 3},   // icon 2's top rows under row 3's
        {320, 5, -1},   // the right part of icon 0 is uncovered
        {310, 72, -1},  // icon 2 below the last row
        {300, 105, -1}, // icon 3
    };
    for (const auto &c : cases) {
        POINT p = {c.x, c.y};
        HWND hFound = ChildWindowFromPointEx(hWnd, p, CWP_SKIPINVISIBLE);
        HWND hWanted = c.nSpin < 0 ? hWnd : SpinOf(hWnd, c.nSpin);
        EXPECT_EQ(hFound, hWanted) << c.x << "," << c.y;
        POINT s = p;
        ClientToScreen(hWnd, &s);
        if (c.nSpin >= 0) {
            EXPECT_EQ(SendMessageA(hWanted, WM_NCHITTEST, 0, MAKELPARAM(s.x, s.y)), HTCLIENT) << c.x << "," << c.y;
        }
    }
}

} // namespace
