// What the workbench computes without a window: the icons' hit test, the drag image's point,
// the frame stepping.
#include <vector>
#include "WorkbenchDrive.h"
#include "workbench/WorkbenchCalc.h"

namespace {

// nExpected is an icon index, or ICON_COUNT when the point hits no icon; both hit-test tables use
// it so.
struct HitCase {
    const char *cWhat;
    int x, y;
    int nExpected;
};

// Each square is half open: icon 0 covers x 300 to 331 and y 0 to 31, so x 332 and y 32 miss.
// Squares are 32 high but start 35 apart, which leaves rows 32 to 34 as a gap.
TEST(IconHitTest, StartingColumnEdgesIncludedLeftAndTopOnly)
{
    RECT rIcon[ICON_COUNT];
    for (int k = 0; k < ICON_COUNT; k++)
        rIcon[k] = IconStartRect(k);
    const HitCase cases[] = {
        {"top left of icon 0", 300, 0, 0},
        {"bottom right pixel of icon 0", 331, 31, 0},
        {"right edge is outside", 332, 10, ICON_COUNT},
        {"bottom edge is outside", 310, 32, ICON_COUNT},
        {"gap between icons 0 and 1", 310, 34, ICON_COUNT},
        {"icon 1", 310, 35, 1},
        {"icon 3", 316, 121, 3},
        {"icon 5 bottom row", 300, 206, 5},
        {"below the column", 310, 207, ICON_COUNT},
        {"left of the column", 299, 10, ICON_COUNT},
        {"negative position", -5, -5, ICON_COUNT},
    };
    for (const HitCase &c : cases) {
        POINT p = {c.x, c.y};
        EXPECT_EQ(IconHitTest(rIcon, ICON_COUNT, p), c.nExpected) << c.cWhat;
    }
}

TEST(IconHitTest, LowerIndexWinsWhereSquaresOverlap)
{
    RECT rIcon[ICON_COUNT];
    for (int k = 0; k < ICON_COUNT; k++)
        rIcon[k] = IconStartRect(k);
    // icon 5 laid over icon 0, icon 3 laid exactly on icon 4
    rIcon[5] = {310, 10, 342, 42};
    // Both icons now span y 140 to 171, so (310,150) lies in two squares and must give 3, while
    // icon 3's former rows from 105 to 136 are empty.
    rIcon[3] = rIcon[4];
    const HitCase cases[] = {
        {"overlap of 0 and 5", 320, 20, 0},
        {"part of 5 outside 0", 335, 20, 5},
        {"3 and 4 on the same square", 310, 150, 3},
        {"4's old place is 3's too", 300, 140, 3},
        {"3's old place is empty", 310, 110, ICON_COUNT},
    };
    for (const HitCase &c : cases) {
        POINT p = {c.x, c.y};
        EXPECT_EQ(IconHitTest(rIcon, ICON_COUNT, p), c.nExpected) << c.cWhat;
    }
}

// The x gains one border, the y gains border, caption and menu: 20 + 1 + 19 + 19 = 59. Negative
// client points are shifted like the others and not clamped, so -7 becomes -6.
TEST(IconDragPoint, AddsBorderCaptionAndMenu)
{
    struct {
        int x, y, nBorderX, nBorderY, nCaption, nMenu, xWindow, yWindow;
    } const cases[] = {
        {10, 20, 1, 1, 19, 19, 11, 59},
        {0, 0, 1, 1, 19, 19, 1, 39},
        {-7, -30, 1, 1, 19, 19, -6, 9},
        {-50, -100, 2, 3, 20, 21, -48, -56},
    };
    for (const auto &c : cases) {
        POINT p = {c.x, c.y};
        POINT w = IconDragPoint(p, c.nBorderX, c.nBorderY, c.nCaption, c.nMenu);
        EXPECT_EQ(w.x, c.xWindow) << c.x << "," << c.y;
        EXPECT_EQ(w.y, c.yWindow) << c.x << "," << c.y;
    }
}

// Frames shown from a clip start on: the first, then one per timer step until the timer stops
// or nMaxSteps steps were taken.
struct StepRun {
    std::vector<int> frames;
    bool bStopped = false;
    int cRepeatLeft = 0;
};

// wFrom stays the clip's fixed start, while the current frame and the repeat count are fed back
// from step to step. A run of n steps yields n + 1 frames.
StepRun RunSteps(int wFrom, int wTo, int cRepeat, int nMaxSteps)
{
    StepRun run;
    int wFromT = wFrom;
    run.frames.push_back(wFromT);
    for (int n = 0; n < nMaxSteps && !run.bStopped; n++) {
        ANIMATESTEP s = AnimateStepNext(wFrom, wTo, cRepeat, wFromT);
        wFromT = s.wFromT;
        cRepeat = s.cRepeat;
        run.bStopped = s.bStop != FALSE;
        // The frame of the stopping step is recorded too, which is why a finished run ends with
        // one extra frame.
        run.frames.push_back(wFromT);
    }
    run.cRepeatLeft = cRepeat;
    return run;
}

// wTo is exclusive: from 2 to 6 a pass shows 2, 3, 4, 5, and the step that would reach 6 returns
// to 2 and uses up one repeat. The third return leaves zero and stops, with 2 on show.
TEST(AnimateStepNext, EndingSequences)
{
    struct {
        const char *cWhat;
        int wFrom, wTo, cRepeat;
        std::vector<int> frames;
    } const cases[] = {
        {"2 to 6, three passes", 2, 6, 3, {2, 3, 4, 5, 2, 3, 4, 5, 2, 3, 4, 5, 2}},
        {"one pass of two frames", 0, 2, 1, {0, 1, 0}},
        {"one pass of one frame", 7, 8, 1, {7, 7}},
        {"no repeats: one step", 2, 6, 0, {2, 3}},
        {"no repeats, wTo below wFrom: one step", 5, 3, 0, {5, 6}},
        {"no repeats, wTo equal to wFrom: one step", 5, 5, 0, {5, 6}},
        {"last frame 100", 97, 100, 2, {97, 98, 99, 97, 98, 99, 97}},
    };
    for (const auto &c : cases) {
        StepRun run = RunSteps(c.wFrom, c.wTo, c.cRepeat, 1000);
        EXPECT_TRUE(run.bStopped) << c.cWhat;
        EXPECT_EQ(run.frames, c.frames) << c.cWhat;
        EXPECT_EQ(run.cRepeatLeft, 0) << c.cWhat;
    }
}

// The first step goes from 4 to wTo at once, so the pass is counted off a zero repeat count. That
// gives -1, the endless value, and the run never stops.
TEST(AnimateStepNext, EndlessOnWFromWhenTheFirstStepCompletesAPassWithNoRepeats)
{
    StepRun run = RunSteps(4, 5, 0, 100000);
    EXPECT_FALSE(run.bStopped);
    EXPECT_EQ(run.cRepeatLeft, ANIMATE_ENDLESS) << "-1 is never counted down";
    for (size_t n = 0; n < run.frames.size(); n++)
        ASSERT_EQ(run.frames[n], 4) << "step " << n;
}

TEST(AnimateStepNext, EndlessRepeatCycles)
{
    StepRun run = RunSteps(1, 4, ANIMATE_ENDLESS, 30000);
    EXPECT_FALSE(run.bStopped);
    EXPECT_EQ(run.cRepeatLeft, ANIMATE_ENDLESS);
    // The cycle length is wTo - wFrom = 3. ASSERT ends the test at the first wrong frame instead
    // of reporting thousands.
    for (size_t n = 0; n < run.frames.size(); n++)
        ASSERT_EQ(run.frames[n], 1 + (int)(n % 3)) << "step " << n;
}

TEST(AnimateStepNext, WToNotAboveWFromGrowsWithoutEnd)
{
    struct {
        int wFrom, wTo, cRepeat;
    } const cases[] = {{5, 3, 1}, {5, 5, 2}, {100, 0, 100}};
    for (const auto &c : cases) {
        // past 65535 too: the frame asked for is then the low 16 bits
        StepRun run = RunSteps(c.wFrom, c.wTo, c.cRepeat, 70000);
        EXPECT_FALSE(run.bStopped) << c.wFrom << ".." << c.wTo;
        EXPECT_EQ(run.cRepeatLeft, c.cRepeat) << "no pass ever completes";
        for (size_t n = 0; n < run.frames.size(); n++)
            ASSERT_EQ(run.frames[n], c.wFrom + (int)n) << "step " << n;
    }
}

} // namespace
