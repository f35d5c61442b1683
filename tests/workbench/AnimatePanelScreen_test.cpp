// The animation panel as the screen shows it: which clip and which frame, read from the
// marks drawn into every frame, as the double-clicks start them.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include "WorkbenchDrive.h"

namespace {

// A clip the control plays by itself shows each frame at least this long: after drawing one, its
// thread waits the clip's time of a frame; a margin for the clock's rounding.
const DWORD dwFrameShortestMs = 1000 / CLIP_FRAMES_PER_SECOND - 10;

// A frame as it came on show, with a moment before the message (or the look) that brought it.
struct FrameChange {
    FrameSeen frame;
    DWORD dwBefore;
};

// Whether every frame of seen comes in wanted, in the same order.
bool InOrderWithin(const std::vector<int> &seen, const std::vector<int> &wanted)
{
    size_t n = 0;
    for (int nFrame : seen) {
        while (n < wanted.size() && wanted[n] != nFrame)
            n++;
        if (n == wanted.size())
            return false;
        n++;
    }
    return true;
}

std::string FramesText(const std::vector<int> &frames)
{
    std::string cText;
    for (int nFrame : frames)
        cText += (cText.empty() ? "" : " ") + std::to_string(nFrame);
    return "{" + cText + "}";
}

class AnimatePanelScreen : public MainWindowTest {
protected:
    char cHome[MAX_PATH] = "";
    HWND hAnimate = NULL;
    // what the last double-click brought: the frames in their order, the control's notifications
    std::vector<FrameChange> changes;
    int nClipStarted = 0, nStarts = 0, nStops = 0;
    // a moment before the double-click; the start of the last look; the longest time between
    // the start of a look and the end of the next
    DWORD dwStart = 0, dwLookStart = 0, dwWidestGap = 0;

    void SetUp() override
    {
        GetCurrentDirectoryA(sizeof cHome, cHome);
        MouseAway();
        MainWindowTest::SetUp();
        hAnimate = AnimateOf(hWnd);
    }
    void TearDown() override
    {
        SetCurrentDirectoryA(cHome);
        MainWindowTest::TearDown();
    }

    // a double-click on icon k in its starting place, or at x, y on the icon of clip nClip
    void ClipStart(int k) { ClipStartAt(ICON_COLUMN_X + ICON_SIZE / 2, ICON_PITCH * k + ICON_SIZE / 2, k + 1); }
    void ClipStartAt(int x, int y, int nClip)
    {
        changes.clear();
        nClipStarted = nClip;
        nStarts = nStops = 0;
        dwWidestGap = 0;
        dwStart = dwLookStart = GetTickCount();
        DoubleClick(hWnd, x, y);
        Look(dwStart);
    }
    // notes the frame on show when it differs from the last one noted
    void Look(DWORD dwBefore)
    {
        DWORD dwFrom = GetTickCount();
        FrameSeen f = FrameShown(hWnd);
        dwWidestGap = std::max(dwWidestGap, GetTickCount() - dwLookStart);
        dwLookStart = dwFrom;
        if (f.nClip == 0 || f.nFrame < 0)
            return;
        // until the control draws the first frame of a play it started, it may show the last
        // clip's frame
        if (changes.empty() && f.nClip != nClipStarted)
            return;
        if (changes.empty() || !(changes.back().frame == f))
            changes.push_back({f, dwBefore});
    }
    // Pumps as PumpUntil does and looks after every message: a stepping frame comes only
    // with a message this thread dispatches, so none is missed however late the thread runs.
    bool WatchUntil(const std::function<bool()> &cond, DWORD dwMs)
    {
        DWORD dwFrom = GetTickCount();
        for (;;) {
            while (PeekMessageA(&Msg, NULL, 0, 0, PM_REMOVE)) {
                if (Msg.message == WM_QUIT)
                    continue;
                // the control posts both to its parent
                if (Msg.message == WM_COMMAND && (HWND)Msg.lParam == hAnimate) {
                    nStarts += HIWORD(Msg.wParam) == ACN_START;
                    nStops += HIWORD(Msg.wParam) == ACN_STOP;
                }
                DWORD dwBefore = GetTickCount();
                TranslateMessage(&Msg);
                DispatchMessageA(&Msg);
                Look(dwBefore);
            }
            Look(GetTickCount());
            if (cond())
                return true;
            if (GetTickCount() - dwFrom >= dwMs)
                return cond();
            MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
        }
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
        RECT r;
        GetClientRect(hAnimate, &r);
        HDC hdc = GetDC(hAnimate);
        FillRect(hdc, &r, (HBRUSH)GetStockObject(GRAY_BRUSH));
        ReleaseDC(hAnimate, hdc);
    }
    bool ControlBlank()
    {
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
        EXPECT_TRUE(WatchUntil([&] { return Shows(k + 1, 0); }, 3000)) << "icon " << k;
        EXPECT_EQ(nStarts, 0) << "icon " << k << ": the control was asked to play a range";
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
    EXPECT_EQ(rw.right - rw.left, 270) << "the control kept its size";
    EXPECT_EQ(rw.bottom - rw.top, 270);
}

TEST_F(AnimatePanelScreen, SteppingThreePassesOfTwoToSixEveryHalfSecond)
{
    RowsSet(hWnd, 2, 6, 3, 5);
    ClipStart(3);
    // the last step is due after 6 s, and no later than the bound below
    WatchUntil([&] { return changes.size() >= 13; }, 9000);
    EXPECT_EQ(Frames(4), (std::vector<int>{2, 3, 4, 5, 2, 3, 4, 5, 2, 3, 4, 5, 2}));
    // Each step counts from the start: the timer keeps its grid, so the tick after one taken late
    // comes early, and a tick held up past the next grid point stands for both; step n comes no
    // sooner than n intervals after the double-click, and a late thread only makes it later.
    for (size_t n = 1; n < changes.size(); n++) {
        DWORD dwAt = changes[n].dwBefore - dwStart;
        EXPECT_GE(dwAt + 20, 500 * n) << "step " << n << " too soon";
        EXPECT_LE(dwAt, 500 * n + 2500) << "step " << n << " too late";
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
    ASSERT_TRUE(WatchUntil([&] { return Shows(2, 4); }, 3000));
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
    EXPECT_TRUE(WatchUntil([&] { return Shows(6, 7); }, 3000));
    EXPECT_FALSE(ChangesWithin(1200)) << "a step came after the restart in direct mode";
    EXPECT_FALSE(AnimateTimerWasRunning(hWnd));
}

TEST_F(AnimatePanelScreen, DirectModePlaysFromWFromThroughWToRepeatTimes)
{
    const std::vector<int> wanted = {3, 4, 5, 6, 7, 8, 3, 4, 5, 6, 7, 8};
    RowsSet(hWnd, 3, 8, 2, 0);
    // The control plays on a thread of its own: a play watched with no gap between two looks as
    // long as a frame stays on show is seen frame by frame. One the test was held up in can only
    // be checked for order, and is played again, from another clip, so that the frame the last
    // play left is not taken for the new play's first.
    bool bWatched = false;
    for (int k : {4, 1, 4, 1, 4, 1}) {
        SCOPED_TRACE("icon " + std::to_string(k));
        ClipStart(k);
        EXPECT_FALSE(AnimateTimerWasRunning(hWnd)) << "direct mode runs no timer";
        bool bStopped = WatchUntil([&] { return nStops > 0; }, 5000);
        std::vector<int> seen = Frames(k + 1);
        ASSERT_TRUE(bStopped) << "the control did not stop; frames " << FramesText(seen);
        EXPECT_EQ(nStarts, 1);
        if (dwWidestGap < dwFrameShortestMs) {
            EXPECT_EQ(seen, wanted);
            bWatched = true;
            break;
        }
        EXPECT_TRUE(InOrderWithin(seen, wanted)) << "frames " << FramesText(seen);
        std::printf("held up for %lu ms while icon %d played (frames %s): played again\n", dwWidestGap, k,
                    FramesText(seen).c_str());
    }
    EXPECT_TRUE(bWatched) << "the test was held up in every play, last for " << dwWidestGap << " ms";
}

// The clips are looked for beside the program as well as in the current directory, so this
// runs in a copy of the test program in a folder of its own: file\1.avi is not a clip,
// file\2.avi is empty, file\3.avi to 5.avi are missing, file\6.avi is a real clip.
// The case exists only in that copy, which the variable marks. Skipped here, it would be the
// last thing this program does, and the first result reported on a thread (a skip too) makes
// GoogleTest start a thread of its own: one still being set up when the process ends crashes
// Wine's end of the process (exit 139).
const char cCliplessVariable[] = "VANTOREL_CLIPLESS_RUN";
const char cCliplessRan[] = "clipless-ran";

class AnimatePanelClipless : public AnimatePanelScreen {
    void TestBody() override;
};

const bool bCliplessCase =
    GetEnvironmentVariableA(cCliplessVariable, NULL, 0) &&
    testing::RegisterTest("AnimatePanelClipless", "NothingReportedControlEmptyTheRestWorks", nullptr, nullptr, __FILE__,
                          __LINE__, [] { return new AnimatePanelClipless; });

void AnimatePanelClipless::TestBody()
{
    CloseHandle(CreateFileA(cCliplessRan, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL));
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
    ClipStartAt(360, 300, 6);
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
    std::string cRan = std::string(cDir) + "\\" + cCliplessRan;
    EXPECT_NE(GetFileAttributesA(cRan.c_str()), INVALID_FILE_ATTRIBUTES) << "the clipless case did not run";
    DeleteFileA(cRan.c_str());

    for (const char *cName : {"\\1.avi", "\\2.avi", "\\6.avi"})
        DeleteFileA((cFolder + cName).c_str());
    RemoveDirectoryA(cFolder.c_str());
    DeleteFileA(cCopy.c_str());
    RemoveDirectoryA(cDir);
}

} // namespace
