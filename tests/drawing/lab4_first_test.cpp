// The first figures after the program starts are the same on every run: the dialog draws
// from the one sequence, which nothing seeds.
#include "Lab4Drive.h"

namespace {

TEST_F(Lab4, FirstTickOfTheRunDrawsFromTheFixedStart)
{
    ASSERT_EQ(qwRandom, RANDOM_START) << "nothing drew before the dialog opened";
    Open([&](HWND hDlg) {
        TimerStop(hDlg);
        // the dialog's first tick comes 100 ms after opening, this drive long before it
        ASSERT_EQ(TicksSince(RANDOM_START), 0);
        FIGURES f = NextFigures(hDlg, RANDOM_START);
        GdiWatch watch;
        Tick(hDlg);
        ASSERT_EQ(watch.Of(Made::BRUSH).size(), 1u);
        ASSERT_EQ(watch.Of(Made::PEN).size(), 1u);
        EXPECT_EQ(watch.Of(Made::BRUSH)[0].lb.lbColor, RGB(66, 13, 243));
        EXPECT_EQ(watch.Of(Made::PEN)[0].lp.lopnColor, RGB(63, 163, 136));
        EXPECT_EQ(f.crBrush, RGB(66, 13, 243));
        EXPECT_EQ(TicksSince(RANDOM_START), 1);
        // the maximised size on the 1024 x 768 test desktop: the figures of the calculation's own test
        RECT r = ClientRect(hDlg);
        EXPECT_EQ(r.right, 1024);
        EXPECT_EQ(r.bottom, 730);
        EXPECT_EQ(f.pRect[0], 228);
        EXPECT_EQ(f.pRect[1], 428);
        EXPECT_EQ(f.pRound[5], 28);
    });
}

} // namespace
