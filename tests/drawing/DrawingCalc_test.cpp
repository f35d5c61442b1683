// The computations of the drawing dialog that need no window.
#include <climits>
#include <cstring>
#include <vector>
#include <gtest/gtest.h>
#include "drawing/DrawingCalc.h"

namespace {

// ---- Random numbers ----

TEST(Random, FirstNumbersAreTheSameOnEveryRun)
{
    // Nothing in this process has drawn yet: the sequence stands at its fixed start.
    EXPECT_EQ(qwRandom, 20050401ULL);
    const long pFirst[] = {1651637570, 1457601037, 199971059, 294931007,  1448559011, 2003314568,
                           2040297700, 1618085750, 711426250, 1053164638, 935800521,  1166691903};
    unsigned long long qwState = RANDOM_START;
    for (long nExpected : pFirst)
        EXPECT_EQ(LongRandom(&qwState), nExpected);
}

TEST(Random, ThirtyOneBitsNeverNegative)
{
    unsigned long long qwState = RANDOM_START;
    long nMax = 0;
    bool bHighHalf = false, bOdd = false;
    for (int k = 0; k < 20000; k++) {
        long n = LongRandom(&qwState);
        ASSERT_GE(n, 0);
        nMax = n > nMax ? n : nMax;
        bHighHalf |= n >= 0x40000000L;
        bOdd |= n & 1;
    }
    // all 31 bits in use, not just the 15 of the C runtime's rand
    EXPECT_TRUE(bHighHalf);
    EXPECT_TRUE(bOdd);
    EXPECT_GT(nMax, 0x7FF00000L);
}

TEST(Random, BoundRule)
{
    // a bound of 0 gives 0 and draws nothing
    unsigned long long qwState = RANDOM_START;
    EXPECT_EQ(RandomBelow(&qwState, 0), 0);
    EXPECT_EQ(qwState, 20050401ULL);

    struct {
        int n;
    } cases[] = {{1}, {7}, {256}, {1024}, {-1}, {-44}, {-1000}, {INT_MAX}, {INT_MIN}};
    for (auto c : cases) {
        unsigned long long qwA = RANDOM_START, qwB = RANDOM_START;
        for (int k = 0; k < 200; k++) {
            long nRaw = LongRandom(&qwB);
            int r = RandomBelow(&qwA, c.n);
            // the truncating remainder: 0..n-1 for a positive n, 0..-n-1 for a negative one
            EXPECT_EQ(r, (int)(nRaw % c.n)) << c.n;
            EXPECT_GE(r, 0) << c.n;
            if (c.n > 0) {
                EXPECT_LT(r, c.n);
            } else if (c.n != INT_MIN) {
                EXPECT_LT(r, -c.n);
            }
        }
        EXPECT_EQ(qwA, qwB) << "one number per call";
    }
}

// ---- The figures of a tick ----

TEST(Figures, FirstTickOfARunAtTheMaximisedSize)
{
    // 1024 x 730 client: the drawing band is 686 high. Brush colour, pen colour, then the
    // rectangle, the pie and the rounded rectangle, x and y in turn.
    unsigned long long qwState = RANDOM_START;
    FIGURES f;
    FiguresChoose(&qwState, 1024, 686, &f);
    EXPECT_EQ(f.crBrush, RGB(66, 13, 243));
    EXPECT_EQ(f.crPen, RGB(63, 163, 136));
    const int pRect[] = {228, 428, 202, 316};
    const int pPie[] = {713, 69, 109, 496, 737, 612, 306, 285};
    const int pRound[] = {362, 403, 833, 309, 709, 28};
    for (int k = 0; k < 4; k++)
        EXPECT_EQ(f.pRect[k], pRect[k]) << k;
    for (int k = 0; k < 8; k++)
        EXPECT_EQ(f.pPie[k], pPie[k]) << k;
    for (int k = 0; k < 6; k++)
        EXPECT_EQ(f.pRound[k], pRound[k]) << k;
    unsigned long long qwCount = RANDOM_START;
    for (int k = 0; k < 24; k++)
        LongRandom(&qwCount);
    EXPECT_EQ(qwState, qwCount) << "24 numbers a tick";
}

TEST(Figures, CoordinatesStayInTheDrawingBand)
{
    unsigned long long qwState = RANDOM_START;
    for (int nTick = 0; nTick < 500; nTick++) {
        FIGURES f;
        FiguresChoose(&qwState, 800, 300, &f);
        for (int *pCoords : {f.pRect, f.pPie, f.pRound}) {
            int nCount = pCoords == f.pRect ? 4 : pCoords == f.pPie ? 8 : 6;
            for (int j = 0; j < nCount; j++) {
                if (j % 2) {
                    ASSERT_GE(pCoords[j], 28);
                    ASSERT_LE(pCoords[j], 28 + 299);
                } else {
                    ASSERT_GE(pCoords[j], 0);
                    ASSERT_LE(pCoords[j], 799);
                }
            }
        }
    }
}

TEST(Figures, EmptyBoundsDrawNothingForThoseCoordinates)
{
    struct {
        int nWidth, nBand, nDrawn;
    } cases[] = {
        {0, 0, 6},    // minimised: only the colours
        {500, 0, 15}, // a client exactly 44 high: every y is 28, no number for them
        {0, 300, 15},
    };
    for (auto c : cases) {
        unsigned long long qwState = RANDOM_START, qwCount = RANDOM_START;
        FIGURES f;
        FiguresChoose(&qwState, c.nWidth, c.nBand, &f);
        for (int k = 0; k < c.nDrawn; k++)
            LongRandom(&qwCount);
        EXPECT_EQ(qwState, qwCount) << c.nWidth << "x" << c.nBand;
        if (c.nBand == 0) {
            for (int y : {f.pRect[1], f.pRect[3], f.pPie[7], f.pRound[5]})
                EXPECT_EQ(y, 28);
        }
        if (c.nWidth == 0) {
            for (int x : {f.pRect[0], f.pPie[6], f.pRound[4]})
                EXPECT_EQ(x, 0);
        }
    }
}

TEST(Figures, NegativeBandHeightStillGivesNonNegativeOffsets)
{
    // a client under 44 high: the bound is negative and each y lies in 28..28 + |H| - 1
    unsigned long long qwState = RANDOM_START;
    for (int k = 0; k < 100; k++) {
        FIGURES f;
        FiguresChoose(&qwState, 100, -30, &f);
        for (int y : {f.pRect[1], f.pRect[3], f.pPie[1], f.pRound[5]}) {
            EXPECT_GE(y, 28);
            EXPECT_LE(y, 28 + 29);
        }
    }
}

// ---- The wheel ----

struct WheelAt {
    int nTick; // the n-th tick since opening draws the wheel with these values
    int nDiff, nXDiff, nYDiff;
};

// Draws n ticks on a client of the given width; returns the values the n-th tick drew with.
WHEEL WheelDrawnAt(int nTick, int nWidth)
{
    RECT r = {0, 0, nWidth, 734};
    WHEEL w;
    WheelStart(&w);
    for (int k = 1; k < nTick; k++)
        WheelMove(&w, &r);
    return w;
}

TEST(Wheel, StartsAtOneEverywhere)
{
    WHEEL w;
    memset(&w, 0x55, sizeof w);
    WheelStart(&w);
    EXPECT_EQ(w.nDiff, 1);
    EXPECT_EQ(w.ni, 1);
    EXPECT_EQ(w.nXDiff, 1);
    EXPECT_EQ(w.nYDiff, 1);
    EXPECT_EQ(w.niX, 1);
    EXPECT_EQ(w.niY, 1);
    EXPECT_EQ(w.bXY, 1);
}

TEST(Wheel, SpokeGoesRoundTheBoxIn64Ticks)
{
    // along the top to the right, down the right side, back along the bottom, up the left side
    const WheelAt table[] = {
        {1, 1, 1, 1},     {2, 2, 2, 1},     {16, 16, 16, 1}, {17, 17, 15, 1},  {18, 18, 15, 2},
        {32, 32, 15, 16}, {33, 33, 15, 15}, {48, 48, 0, 15}, {49, 49, 1, 15},  {50, 50, 1, 14},
        {64, 64, 1, 0},   {65, 65, 1, 1},   {66, 66, 2, 1},  {129, 129, 1, 1}, {145, 145, 15, 1},
    };
    for (const WheelAt &a : table) {
        WHEEL w = WheelDrawnAt(a.nTick, 1024);
        EXPECT_EQ(w.nDiff, a.nDiff) << "tick " << a.nTick;
        EXPECT_EQ(w.nXDiff, a.nXDiff) << "tick " << a.nTick;
        EXPECT_EQ(w.nYDiff, a.nYDiff) << "tick " << a.nTick;
    }
}

TEST(Wheel, BouncesAtTheRightEdgeAndTurnsTheSpoke)
{
    // 1024 wide: the wheel turns once nDiff reaches 1024 - 17; the spoke's steps turn with it
    const WheelAt table[] = {
        {1006, 1006, 2, 15},  {1007, 1007, 1, 15},  {1008, 1006, 0, 15}, {1009, 1005, -1, 15},
        {1010, 1004, -1, 16}, {1011, 1003, -1, 15}, {1012, 1002, 0, 15},
    };
    for (const WheelAt &a : table) {
        WHEEL w = WheelDrawnAt(a.nTick, 1024);
        EXPECT_EQ(w.nDiff, a.nDiff) << "tick " << a.nTick;
        EXPECT_EQ(w.nXDiff, a.nXDiff) << "tick " << a.nTick;
        EXPECT_EQ(w.nYDiff, a.nYDiff) << "tick " << a.nTick;
    }
    WHEEL w = WheelDrawnAt(1008, 1024);
    EXPECT_EQ(w.ni, -1);
}

TEST(Wheel, BouncesBackAtTheLeftEdge)
{
    // 100 wide: out to 83, back to 0, out again
    RECT r = {0, 0, 100, 734};
    WHEEL w;
    WheelStart(&w);
    int nMin = 1000, nMax = -1000, nTurns = 0, niLast = w.ni;
    for (int k = 0; k < 400; k++) {
        WheelMove(&w, &r);
        nMin = w.nDiff < nMin ? w.nDiff : nMin;
        nMax = w.nDiff > nMax ? w.nDiff : nMax;
        nTurns += w.ni != niLast;
        niLast = w.ni;
    }
    EXPECT_EQ(nMax, 83);
    EXPECT_EQ(nMin, 0);
    EXPECT_GE(nTurns, 4);
}

TEST(Wheel, TooNarrowAClientShakesItOnTheSpot)
{
    // an empty client (minimised): the bounce test holds on every tick
    RECT r = {0, 0, 0, 0};
    WHEEL w;
    WheelStart(&w);
    for (int k = 0; k < 50; k++) {
        WheelMove(&w, &r);
        ASSERT_GE(w.nDiff, 0);
        ASSERT_LE(w.nDiff, 2);
    }
}

// ---- The maximised dialog ----

TEST(Maximised, FrameJustOffEachEdgeOfTheWorkArea)
{
    struct {
        const char *cCase;
        RECT rWork;
        int cxFrame, cyFrame;
        RECT rMax;
    } cases[] = {
        {"the test desktop", {0, 0, 1024, 768}, 4, 4, {-4, -4, 1028, 772}},
        {"a taskbar along the bottom", {0, 0, 1280, 994}, 4, 4, {-4, -4, 1284, 998}},
        {"a taskbar along the top", {0, 30, 1280, 1024}, 4, 4, {-4, 26, 1284, 1028}},
        {"a taskbar on the left", {62, 0, 1920, 1080}, 8, 8, {54, -8, 1928, 1088}},
        {"frames of two thicknesses", {0, 0, 800, 600}, 3, 5, {-3, -5, 803, 605}},
    };
    for (auto c : cases) {
        RECT r = MaximisedRect(&c.rWork, c.cxFrame, c.cyFrame);
        EXPECT_EQ(r.left, c.rMax.left) << c.cCase;
        EXPECT_EQ(r.top, c.rMax.top) << c.cCase;
        EXPECT_EQ(r.right, c.rMax.right) << c.cCase;
        EXPECT_EQ(r.bottom, c.rMax.bottom) << c.cCase;
    }
}

// ---- Clipping shapes and playback ----

TEST(Shapes, CircleTouchesTopAndBottomOfTheBandAtTheMiddle)
{
    struct {
        RECT rClient, rBox;
    } cases[] = {
        {{0, 0, 1024, 734}, {512 - 345, 28, 512 + 345, 718}},
        {{0, 0, 1025, 735}, {512 - 345, 28, 512 + 345, 719}}, // odd height: one pixel narrower than high
        {{0, 0, 300, 500}, {150 - 228, 28, 150 + 228, 484}},  // narrower than high: spills over the sides
        {{0, 0, 0, 0}, {0 - (-44 / 2), 28, 0 + (-44 / 2), -16}},
    };
    for (auto c : cases) {
        RECT r = CircleBox(&c.rClient);
        EXPECT_EQ(r.left, c.rBox.left) << c.rClient.right << "x" << c.rClient.bottom;
        EXPECT_EQ(r.top, c.rBox.top);
        EXPECT_EQ(r.right, c.rBox.right);
        EXPECT_EQ(r.bottom, c.rBox.bottom);
    }
}

TEST(Shapes, PlaybackRectangleLeaves38AtTheTopAnd26AtTheBottom)
{
    RECT rClient = {0, 0, 1024, 734};
    RECT r = PlaybackRect(&rClient);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 38);
    EXPECT_EQ(r.right, 1024);
    EXPECT_EQ(r.bottom, 708);
}

TEST(Shapes, AtMost255VerticesTakenFromUnsignedWords)
{
    POINT Points[POINTS_SLOTS] = {};
    int nPoints = 0;
    EXPECT_TRUE(PolygonPointAdd(Points, &nPoints, MAKELPARAM(10, 20)));
    EXPECT_TRUE(PolygonPointAdd(Points, &nPoints, MAKELPARAM(0xFFFF, 0x8000)));
    EXPECT_EQ(nPoints, 2);
    EXPECT_EQ(Points[0].x, 10);
    EXPECT_EQ(Points[0].y, 20);
    EXPECT_EQ(Points[1].x, 65535);
    EXPECT_EQ(Points[1].y, 32768);
    for (int k = 2; k < 255; k++)
        ASSERT_TRUE(PolygonPointAdd(Points, &nPoints, MAKELPARAM(k, k)));
    EXPECT_EQ(nPoints, 255);
    EXPECT_FALSE(PolygonPointAdd(Points, &nPoints, MAKELPARAM(777, 777)));
    EXPECT_FALSE(PolygonPointAdd(Points, &nPoints, MAKELPARAM(778, 778)));
    EXPECT_EQ(nPoints, 255);
    EXPECT_EQ(Points[255].x, 0) << "the 256th slot never becomes a vertex";
}

// Lists that enclose no pixel give no region, as fewer than three vertices do: the platform's
// empty region would clip every figure away.
TEST(Shapes, ListsThatEncloseNothingGiveNoRegion)
{
    const struct {
        const char *cName;
        std::vector<POINT> points;
    } none[] = {
        {"no vertex", {}},
        {"one vertex", {{100, 100}}},
        {"two vertices", {{100, 100}, {200, 100}}},
        {"three on a row", {{300, 300}, {500, 300}, {700, 300}}},
        {"three on a column", {{300, 100}, {300, 400}, {300, 250}}},
        {"three on a diagonal", {{10, 10}, {20, 20}, {30, 30}}},
        {"one point three times", {{50, 60}, {50, 60}, {50, 60}}},
        {"to and fro on a line", {{100, 100}, {400, 250}, {100, 100}, {400, 250}}},
    };
    for (const auto &c : none) {
        int nObjects = 0;
        for (int k = 1; k < 0x10000; k++)
            nObjects += GetObjectType((HGDIOBJ)(ULONG_PTR)k) == OBJ_REGION;
        EXPECT_EQ(PolygonRegion(c.points.data(), (int)c.points.size()), (HRGN)NULL) << c.cName;
        int nAfter = 0;
        for (int k = 1; k < 0x10000; k++)
            nAfter += GetObjectType((HGDIOBJ)(ULONG_PTR)k) == OBJ_REGION;
        EXPECT_EQ(nAfter, nObjects) << c.cName << ": a region left behind";
    }

    POINT Triangle[] = {{100, 100}, {200, 100}, {150, 200}};
    HRGN h = PolygonRegion(Triangle, 3);
    ASSERT_TRUE(h);
    EXPECT_TRUE(PtInRegion(h, 150, 130));
    EXPECT_FALSE(PtInRegion(h, 110, 190));
    DeleteObject(h);
}

TEST(Shapes, WindingRuleKeepsTheStarsCentre)
{
    // a pentagram drawn in one stroke: its centre is wound twice
    POINT Star[] = {{200, 50}, {290, 330}, {50, 150}, {350, 150}, {110, 330}};
    HRGN h = PolygonRegion(Star, 5);
    ASSERT_TRUE(h);
    EXPECT_TRUE(PtInRegion(h, 200, 190));
    EXPECT_TRUE(PtInRegion(h, 200, 80));
    EXPECT_FALSE(PtInRegion(h, 60, 320));
    DeleteObject(h);
}

} // namespace
