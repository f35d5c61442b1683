// What the basket laboratory computes without a window.
#include <climits>
#include <cstring>
#include <gtest/gtest.h>
#include "basket/BasketCalc.h"

namespace {

TEST(UnpackCounts, EachCountFromItsOwnPairOfDigits)
{
    struct Case {
        int nWRB, nW, nR, nB;
    } cases[] = {
        {0, 0, 0, 0},       {182012, 12, 20, 18}, {50, 50, 0, 0},    {5000, 0, 50, 0},
        {500000, 0, 0, 50}, {10101, 1, 1, 1},     {9999, 99, 99, 0}, {490001, 1, 0, 49},
    };
    for (const Case &c : cases) {
        int nA[BASKET_VALUES] = {-7, -1, -1, -1};
        UnpackCounts(c.nWRB, nA);
        EXPECT_EQ(nA[0], -7) << "the number of balls is not the count's";
        EXPECT_EQ(nA[1], c.nW) << c.nWRB;
        EXPECT_EQ(nA[2], c.nR) << c.nWRB;
        EXPECT_EQ(nA[3], c.nB) << c.nWRB;
    }
}

TEST(PassDelay, FirstPassAtOnceThenMoreThanThePeriodAfterTheLastEnded)
{
    const DWORD kPeriod = 1000;
    struct Case {
        BOOL bPassed;
        DWORD dwStart, dwNow, dwDelay;
    } cases[] = {
        {FALSE, 0, 0, 0}, // before the first pass: now, whatever the clock says
        {FALSE, 0, 500, 0},
        {TRUE, 5000, 5000, 1001}, // just ended: the whole period and a millisecond
        {TRUE, 5000, 5400, 601},
        {TRUE, 5000, 6000, 1}, // "not greater than" the period is not yet due
        {TRUE, 5000, 6001, 0},
        {TRUE, 5000, 90000, 0},                      // overdue
        {TRUE, 0, 400, 601},                         // a pass that ended at tick 0 is still a pass
        {TRUE, 0xFFFFFF00u, 0xFFFFFF00u + 300, 701}, // the tick count wraps in the period
        {TRUE, 0xFFFFFF00u, 0x00000300u, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PassDelay(c.bPassed, c.dwStart, c.dwNow, kPeriod), c.dwDelay)
            << c.bPassed << " " << c.dwStart << " " << c.dwNow;
    EXPECT_EQ(PassDelay(TRUE, 100, 100, 100), 101u) << "period 1";
    EXPECT_EQ(PassDelay(TRUE, 100, 100, 0), 1u) << "a zero period still waits a tick";
}

TEST(LibraryPathFromModule, TheLibraryBesideTheModule)
{
    char cPath[MAX_PATH];
    ASSERT_TRUE(LibraryPathFromModule("C:\\Program Files\\Lab\\Vantorel.exe", cPath, sizeof cPath));
    EXPECT_STREQ(cPath, "C:\\Program Files\\Lab\\Quorrel.dll");
    ASSERT_TRUE(LibraryPathFromModule("Z:\\a.b\\c\\d.exe", cPath, sizeof cPath));
    EXPECT_STREQ(cPath, "Z:\\a.b\\c\\Quorrel.dll");
    ASSERT_TRUE(LibraryPathFromModule("\\\\server\\share\\x.exe", cPath, sizeof cPath));
    EXPECT_STREQ(cPath, "\\\\server\\share\\Quorrel.dll");
    // without a folder there is nothing to pin the search to
    strcpy(cPath, "untouched");
    EXPECT_FALSE(LibraryPathFromModule("Vantorel.exe", cPath, sizeof cPath));
    EXPECT_FALSE(LibraryPathFromModule("", cPath, sizeof cPath));
    EXPECT_STREQ(cPath, "untouched");
    // exactly fits, one byte short
    const char cModule[] = "C:\\dir\\p.exe";
    size_t nNeed = strlen("C:\\dir\\Quorrel.dll") + 1;
    EXPECT_TRUE(LibraryPathFromModule(cModule, cPath, nNeed));
    EXPECT_STREQ(cPath, "C:\\dir\\Quorrel.dll");
    EXPECT_FALSE(LibraryPathFromModule(cModule, cPath, nNeed - 1));
}

TEST(CellId, ThreadTimesThousandPlus560PlusColumn)
{
    EXPECT_EQ(CellId(1, 0), 1560);
    EXPECT_EQ(CellId(1, 2), 1562);
    EXPECT_EQ(CellId(2, 1), 2561);
    EXPECT_EQ(CellId(3, 0), 3560);
    EXPECT_EQ(CellId(3, 2), 3562);
}

} // namespace
