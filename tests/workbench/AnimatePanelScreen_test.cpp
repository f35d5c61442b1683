// The animation panel as the screen shows it: which clip and which frame, read from the
// marks drawn into every frame, as the double-clicks start them.
#include <cstdio>
#include <vector>
#include "WorkbenchDrive.h"

namespace {

struct FrameChange {
    FrameSeen frame;
    DWORD dwTick;
};

class AnimatePanelScreen : public MainWindowTest {
protected:
    char cHome[MAX_PATH] = "";
    std::vector<FrameChange> changes;

    void SetUp() override
    {
        GetCurrentDirectoryA(sizeof cHome, cHome);
        MouseAway();
        MainWindowTest::SetUp();
    }
    void TearDown() override
    {
        SetCurrentDirectoryA(cHome);
        MainWindowTest::TearDown();
    }

    // a double-click on icon k in its starting place, or at x, y
    void ClipStart(int k) { ClipStartAt(ICON_COLUMN_X + ICON_SIZE / 2, ICON_PITCH * k + ICON_SIZE / 2); }
    void ClipStartAt(int x, int y)
    {
        DoubleClick(hWnd, x, y);
        changes.clear();
        Sample();
    }
    // notes the frame on show when it differs from the last one noted
    void Sample()
    {
        FrameSeen f = FrameShown(hWnd);
        if (f.nClip == 0 || f.nFrame < 0)
            return;
        if (changes.empty() || !(changes.back().frame == f))
            changes.push_back({f, GetTickCount()});
    }
    bool WatchUntil(const std::function<bool()> &cond, DWORD dwMs)
    {
        return PumpUntil(
            [&] {
                Sample();
                return cond();
            },
            dwMs);
    }
    // watches for dwMs and says whether the frame changed meanwhile
    bool ChangesWithin(DWORD dwMs)
    {
        size_t nBefore = changes.size();
        WatchUntil([] { return false; }, dwMs);
        return changes.size() != nBefore;
    }
    std::vector<int> Frames(int nClip)
    {
        std::vector<int> frames;
        for (const FrameChange &c : changes) {
            EXPECT_EQ(c.frame.nClip, nClip) << "frame " << c.frame.nFrame << " of another clip";
            frames.push_back(c.frame.nFrame);
        }
        return frames;
    }
    bool Shows(int nClip, int nFrame)
    {
        FrameSeen f = FrameShown(hWnd);
        return f.nClip == nClip && f.nFrame == nFrame;
    }
    // paints over the control, so that only a new frame from the control brings a frame back
    void Smudge()
    {
        HWND hAnimate = AnimateOf(hWnd);
        RECT r;
        GetClientRect(hAnimate, &r);
        HDC hdc = GetDC(hAnimate);
        FillRect(hdc, &r, (HBRUSH)GetStockObject(GRAY_BRUSH));
        ReleaseDC(hAnimate, hdc);
    }
    bool ControlBlank()
    {
        HWND hAnimate = AnimateOf(hWnd);
        RECT r;
        GetClientRect(hAnimate, &r);
        HDC hdc = GetDC(hAnimate);
        COLORREF c = GetPixel(hdc, r.right / 2, r.bottom / 2);
        bool bBlank = true;
        for (int y = 0; y < r.bottom && bBlank; y += 3)
            for (int x = 0; x < r.right && bBlank; x += 3)
                bBlank = GetPixel(hdc, x, y) == c;
        ReleaseDC(hAnimate, hdc);
        return bBlank;
    }
};

TEST_F(AnimatePanelScreen, AllRowsZeroOpensTheIconsClipOnFrameZeroCentred)
{
    for (int k = 0; k < ICON_COUNT; k++) {
        ClipStart(k);
        EXPECT_TRUE(PumpUntil([&] { return Shows(k + 1, 0); }, 3000)) << "icon " << k;
    }
    EXPECT_FALSE(AnimateTimerWasRunning(hWnd)) << "direct mode runs no timer";
    EXPECT_FALSE(ChangesWithin(600)) << "frames 0 to 0 show frame 0 only";
    // ACS_CENTER: the 120 x 90 frame in the middle of the 270 x 270 control
    FrameSeen f = FrameShown(hWnd);
    RECT r;
    GetClientRect(AnimateOf(hWnd), &r);
    EXPECT_NEAR(f.pOrigin.x + CLIP_FRAME_WIDTH / 2.0, r.right / 2.0, 1.0);
    EXPECT_NEAR(f.pOrigin.y + CLIP_FRAME_HEIGHT / 2.0, r.bottom / 2.0, 1.0);
    RECT rw;
    GetWindowRect(AnimateOf(hWnd), &rw);
    EXPECT_EQ(rw.right - rw.left, ANIMATE_SIZE) << "the control kept its size";
    EXPECT_EQ(rw.bottom - rw.top, ANIMATE_SIZE);
}

TEST_F(AnimatePanelScreen, SteppingThreePassesOfTwoToSixEveryHalfSecond)
{
    RowsSet(hWnd, 2, 6, 3, 5);
    ClipStart(3);
    ASSERT_TRUE(WatchUntil([&] { return changes.size() >= 13; }, 15000)) << changes.size() << " frames seen";
    EXPECT_EQ(Frames(4), (std::vector<int>{2, 3, 4, 5, 2, 3, 4, 5, 2, 3, 4, 5, 2}));
    for (size_t n = 1; n < changes.size(); n++) {
        DWORD dwGap = changes[n].dwTick - changes[n - 1].dwTick;
        EXPECT_GE(dwGap, 400u) << "step " << n;
        EXPECT_LE(dwGap, 1000u) << "step " << n;
    }
    EXPECT_FALSE(ChangesWithin(1200)) << "stepping goes on after the last pass";
    EXPECT_TRUE(Shows(4, 2));
    EXPECT_FALSE(AnimateTimerWasRunning(hWnd)) << "the timer was not killed";
}

TEST_F(AnimatePanelScreen, SteppingWithNoRepeatsTakesOneStep)
{
    RowsSet(hWnd, 2, 6, 0, 1);
    ClipStart(0);
    ASSERT_TRUE(WatchUntil([&] { return changes.size() >= 2; }, 3000));
    EXPECT_FALSE(ChangesWithin(700));
    EXPECT_EQ(Frames(1), (std::vector<int>{2, 3}));
    EXPECT_FALSE(AnimateTimerWasRunning(hWnd));
}

TEST_F(AnimatePanelScreen, SteppingWithNoRepeatsAndWToNextToWFromShowsWFromWithoutEnd)
{
    RowsSet(hWnd, 4, 5, 0, 1);
    ClipStart(1);
    ASSERT_TRUE(PumpUntil([&] { return Shows(2, 4); }, 3000));
    // every tick shows frame 4 again: wiped, it comes back, again and again
    for (int n = 0; n < 4; n++) {
        Smudge();
        ASSERT_FALSE(Shows(2, 4));
        EXPECT_TRUE(WatchUntil([&] { return Shows(2, 4); }, 2000)) << "no tick brought frame 4 back, round " << n;
    }
    EXPECT_EQ(Frames(2), (std::vector<int>{4})) << "frame 5 is never shown";
    EXPECT_TRUE(AnimateTimerWasRunning(hWnd)) << "the timer stopped";
}

TEST_F(AnimatePanelScreen, SteppingWithWToNotAboveWFrom)
{
    // with repeats the frame number grows past wTo and the clip's end is never reached by a pass
    RowsSet(hWnd, 5, 3, 1, 1);
    ClipStart(2);
    ASSERT_TRUE(WatchUntil([&] { return changes.size() >= 6; }, 5000)) << changes.size() << " frames seen";
    EXPECT_EQ(Frames(3), (std::vector<int>{5, 6, 7, 8, 9, 10}));
    EXPECT_TRUE(AnimateTimerWasRunning(hWnd));

    // with none, one step
    RowsSet(hWnd, 5, 5, 0, 1);
    ClipStart(2);
    ASSERT_TRUE(WatchUntil([&] { return changes.size() >= 2; }, 3000));
    EXPECT_FALSE(ChangesWithin(700));
    EXPECT_EQ(Frames(3), (std::vector<int>{5, 6}));
    EXPECT_FALSE(AnimateTimerWasRunning(hWnd));
}

TEST_F(AnimatePanelScreen, RowsCountOnlyAtTheNextDoubleClickWhichRestarts)
{
    RowsSet(hWnd, 2, 6, 3, 5);
    ClipStart(0);
    ASSERT_TRUE(WatchUntil([&] { return changes.size() >= 2; }, 3000));
    // new rows change nothing of what runs
    RowsSet(hWnd, 10, 12, 1, 1);
    ASSERT_TRUE(WatchUntil([&] { return changes.size() >= 3; }, 3000));
    EXPECT_EQ(Frames(1), (std::vector<int>{2, 3, 4}));

    // the double-click starts over with them: 10, 11, back to 10 and stop
    ClipStart(1);
    ASSERT_TRUE(WatchUntil([&] { return changes.size() >= 3; }, 3000));
    EXPECT_FALSE(ChangesWithin(700));
    EXPECT_EQ(Frames(2), (std::vector<int>{10, 11, 10}));
    EXPECT_FALSE(AnimateTimerWasRunning(hWnd));

    // a double-click with row 3 at 0 ends stepping and lets the control play by itself
    RowsSet(hWnd, 2, 6, 3, 5);
    ClipStart(0);
    ASSERT_TRUE(WatchUntil([&] { return changes.size() >= 2; }, 3000));
    RowsSet(hWnd, 7, 7, 0, 0);
    ClipStart(5);
    EXPECT_TRUE(PumpUntil([&] { return Shows(6, 7); }, 3000));
    EXPECT_FALSE(ChangesWithin(1200)) << "a step came after the restart in direct mode";
    EXPECT_FALSE(AnimateTimerWasRunning(hWnd));
}

TEST_F(AnimatePanelScreen, DirectModePlaysFromWFromThroughWToRepeatTimes)
{
    RowsSet(hWnd, 3, 8, 2, 0);
    ClipStart(4);
    EXPECT_FALSE(AnimateTimerWasRunning(hWnd));
    WatchUntil([&] { return changes.size() >= 12; }, 5000);
    EXPECT_FALSE(ChangesWithin(1000)) << "still playing after two passes";
    EXPECT_EQ(Frames(5), (std::vector<int>{3, 4, 5, 6, 7, 8, 3, 4, 5, 6, 7, 8}));
}

// The clips are looked for beside the program as well as in the current directory, so this
// runs in a copy of the test program in a folder of its own: file\1.avi is not a clip,
// file\2.avi is empty, file\3.avi to 5.avi are missing, file\6.avi is a real clip.
const char cCliplessVariable[] = "VANTOREL_CLIPLESS_RUN";

class AnimatePanelClipless : public AnimatePanelScreen {
protected:
    void SetUp() override
    {
        if (!GetEnvironmentVariableA(cCliplessVariable, NULL, 0))
            GTEST_SKIP() << "runs only in the copy that MissingOrUnplayableClip starts";
        AnimatePanelScreen::SetUp();
    }
};

TEST_F(AnimatePanelClipless, NothingReportedControlEmptyTheRestWorks)
{
    struct {
        const char *cWhat;
        int k;
        int nDelay;
    } const cases[] = {
        {"not a clip", 0, 0}, {"empty file", 1, 0}, {"missing file", 2, 0}, {"missing file, stepping", 3, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cWhat);
        RowsSet(hWnd, 0, 0, 0, 0);
        ClipStart(5);
        ASSERT_TRUE(PumpUntil([&] { return Shows(6, 0); }, 3000)) << "the one real clip does not show";

        RowsSet(hWnd, 0, 5, 3, c.nDelay);
        std::vector<MessageBoxSeen> boxes = CollectMessageBoxes([&] { ClipStart(c.k); }, 300, 2000);
        EXPECT_TRUE(boxes.empty()) << boxes.size()
                                   << " message boxes, the first: " << (boxes.empty() ? "" : boxes[0].text);
        EXPECT_EQ(FrameShown(hWnd).nClip, 0) << "a frame on show";
        EXPECT_TRUE(ControlBlank()) << "the old clip is still on show";
        if (c.nDelay) {
            PumpFor(500);
            EXPECT_TRUE(ControlBlank());
            EXPECT_TRUE(AnimateTimerWasRunning(hWnd)) << "stepping stopped";
        }
    }
    // the rest works: drag and drop, and the clip that is there, from the icon's new place
    Drag(hWnd, 316, 191, 360, 300);
    EXPECT_TRUE(RectIs(ToolOf(hWnd, 5).rect, 344, 284));
    RowsSet(hWnd, 1, 1, 0, 0);
    ClipStartAt(360, 300);
    EXPECT_TRUE(PumpUntil([&] { return Shows(6, 1); }, 3000));
}

void FileWrite(const std::string &cPath, const void *pData, DWORD dwSize)
{
    HANDLE h = CreateFileA(cPath.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD dwWritten = 0;
    if (dwSize)
        WriteFile(h, pData, dwSize, &dwWritten, NULL);
    CloseHandle(h);
}

TEST_F(AnimatePanelScreen, MissingOrUnplayableClip)
{
    char cTemp[MAX_PATH], cDir[MAX_PATH], cSelf[MAX_PATH];
    GetTempPathA(sizeof cTemp, cTemp);
    snprintf(cDir, sizeof cDir, "%svantorel-clipless-%lu", cTemp, GetCurrentProcessId());
    GetModuleFileNameA(NULL, cSelf, sizeof cSelf);
    std::string cFolder = std::string(cDir) + "\\file", cCopy = std::string(cDir) + "\\clipless_test.exe";
    ASSERT_TRUE(CreateDirectoryA(cDir, NULL));
    ASSERT_TRUE(CreateDirectoryA(cFolder.c_str(), NULL));
    ASSERT_TRUE(CopyFileA(cSelf, cCopy.c_str(), FALSE));
    ASSERT_TRUE(CopyFileA((std::string(cHome) + "\\file\\6.avi").c_str(), (cFolder + "\\6.avi").c_str(), FALSE));
    const char cNoClip[] = "RIFF, but nothing of a clip after it";
    FileWrite(cFolder + "\\1.avi", cNoClip, sizeof cNoClip);
    FileWrite(cFolder + "\\2.avi", "", 0);

    std::string cCommand = "\"" + cCopy + "\" --gtest_filter=AnimatePanelClipless.*";
    ChildProcess child;
    child.bTestProgram = true;
    SetEnvironmentVariableA(cCliplessVariable, "1");
    bool bStarted = child.Start("clipless", NULL, cCommand, cDir);
    SetEnvironmentVariableA(cCliplessVariable, NULL);
    ASSERT_TRUE(bStarted);
    DWORD dwExit = 1;
    EXPECT_TRUE(child.Wait(90000, &dwExit)) << "the clipless run did not end";
    EXPECT_EQ(dwExit, 0u) << "the clipless run failed (its output is above, behind [clipless])";
    EXPECT_TRUE(child.PrintedClosingLine()) << "the clipless run did not finish its tests";

    for (const char *cName : {"\\1.avi", "\\2.avi", "\\6.avi"})
        DeleteFileA((cFolder + cName).c_str());
    RemoveDirectoryA(cFolder.c_str());
    DeleteFileA(cCopy.c_str());
    RemoveDirectoryA(cDir);
}

} // namespace
