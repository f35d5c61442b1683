// "Метафайл": the recording the ticks add to, its check marks read back from the menu, the
// playback that freezes the ticks, and what a recording keeps across reopening.
#include <cstring>
#include "Lab4Drive.h"

namespace {

// The recording outlives the dialog, so an earlier test may have left one: play it away.
void RecordingClear(HWND hDlg)
{
    // The command toggles, so two presses leave the mark clear: the first closes and plays any
    // leftover recording, the second lets the ticks draw again. Done before a GdiWatch is armed,
    // it keeps the leftover out of the watch's pictures.
    Command(hDlg, CM_META_PLAY);
    Command(hDlg, CM_META_PLAY);
}

bool Playing(HWND hDlg)
{
    // This is the menu's mark only; whether the ticks are really frozen is what TicksDraw tells,
    // and the two can differ when there was nothing to play.
    return ItemChecked(hDlg, POS_META_MENU, POS_META_PLAY);
}

bool Recording(HWND hDlg)
{
    return ItemChecked(hDlg, POS_META_MENU, POS_META_RECORD);
}

// Ticks a stopped dialog and tells whether they drew (the sequence moved on).
bool TicksDraw(HWND hDlg)
{
    // A drawing tick takes numbers from the sequence and a frozen one takes none. While a
    // recording runs, the two ticks are added to it, which counts on pictures must allow for.
    unsigned long long qwFrom = qwRandom;
    Tick(hDlg, 2);
    return qwRandom != qwFrom;
}

int BrushesIn(HENHMETAFILE hPicture)
{
    // Each recorded tick makes one brush, so this is the number of ticks in the picture.
    return RecordCount(hPicture, EMR_CREATEBRUSHINDIRECT);
}

TEST_F(Lab4, PlayBeforeAnyRecordPlaysNothingAndTheFiguresKeepComing)
{
    Open([&](HWND hDlg) {
        RecordingClear(hDlg);
        GdiWatch watch;
        Command(hDlg, CM_META_PLAY);
        EXPECT_TRUE(Playing(hDlg)) << "checked all the same";
        // Equality, not a bit test, so that a greyed or disabled item would fail too.
        EXPECT_EQ(ItemState(hDlg, POS_META_MENU, POS_META_PLAY), (UINT)MF_CHECKED);
        EXPECT_FALSE(Recording(hDlg));
        EXPECT_TRUE(watch.pictures().empty());
        unsigned long long qwFrom = qwRandom;
        // The timer is left running here, so two real ticks prove that the mark alone froze
        // nothing.
        PumpUntilDue([&] { return TicksSince(qwFrom) >= 2; }, 20000, "two ticks of the timer");
        Command(hDlg, CM_META_PLAY);
        EXPECT_FALSE(Playing(hDlg));
        EXPECT_EQ(ItemState(hDlg, POS_META_MENU, POS_META_PLAY), 0u);
    });
}

TEST_F(Lab4, RecordTicksThenPlayFreezesAndPlayAgainResumes)
{
    Open([&](HWND hDlg) {
        TimerStop(hDlg);
        RecordingClear(hDlg);
        GdiWatch watch;
        Command(hDlg, CM_META_RECORD);
        EXPECT_TRUE(Recording(hDlg));
        EXPECT_FALSE(Playing(hDlg));
        Tick(hDlg, 5);
        EXPECT_TRUE(watch.pictures().empty()) << "still recording";

        Command(hDlg, CM_META_PLAY);
        EXPECT_TRUE(Playing(hDlg));
        EXPECT_FALSE(Recording(hDlg));
        ASSERT_EQ(watch.pictures().size(), 1u);
        HENHMETAFILE hPicture = watch.pictures()[0];
        EXPECT_EQ(BrushesIn(hPicture), 5);
        EXPECT_EQ(RecordCount(hPicture, EMR_CREATEPEN), 5);
        // played once and let go
        EXPECT_EQ(GetObjectType(watch.closed()[0]), 0u);

        // A frozen tick must make no brush either, so the count is taken before the two ticks and
        // compared after.
        size_t nBrushes = watch.Of(Made::BRUSH).size();
        EXPECT_FALSE(TicksDraw(hDlg)) << "frozen while the picture is on show";
        EXPECT_EQ(watch.Of(Made::BRUSH).size(), nBrushes);

        Command(hDlg, CM_META_PLAY);
        EXPECT_FALSE(Playing(hDlg));
        EXPECT_TRUE(TicksDraw(hDlg)) << "resumed";

        // a third time: the first closed the recording, nothing plays, the ticks go on
        Command(hDlg, CM_META_PLAY);
        EXPECT_TRUE(Playing(hDlg));
        // With no recording left to close, the count stays at one from the first playback.
        EXPECT_EQ(watch.pictures().size(), 1u);
        EXPECT_TRUE(TicksDraw(hDlg));
        Command(hDlg, CM_META_PLAY);
    });
}

TEST_F(Lab4, RecordingDescriptionIsTheTextAndNothingAfterIt)
{
    Open([&](HWND hDlg) {
        TimerStop(hDlg);
        RecordingClear(hDlg);
        GdiWatch watch;
        Command(hDlg, CM_META_RECORD);
        // No tick comes between the two commands; an empty recording still closes into a picture
        // with its description.
        Command(hDlg, CM_META_PLAY);
        ASSERT_EQ(watch.pictures().size(), 1u);
        char cDesc[128];
        UINT n = GetEnhMetaFileDescriptionA(watch.pictures()[0], sizeof cDesc, cDesc);
        const char cText[] = "Лабораторная №4";
        ASSERT_GE(n, sizeof cText);
        EXPECT_EQ(std::string(cDesc), cText);
        // the platform reads the text, a title and a closing zero: all of it from the literal
        for (UINT k = sizeof cText - 1; k < n; k++)
            EXPECT_EQ(cDesc[k], 0) << "byte " << k << " read past the description";
        // strlen stops at the first zero, so the literal holds the text and three zeros: its end,
        // an empty title and the final one.
        EXPECT_EQ(sizeof LAB4_META_DESCRIPTION, strlen(LAB4_META_DESCRIPTION) + 3);
        Command(hDlg, CM_META_PLAY);
    });
}

TEST_F(Lab4, UncheckingRecordStopsAddingAndKeepsWhatWasRecorded)
{
    Open([&](HWND hDlg) {
        TimerStop(hDlg);
        RecordingClear(hDlg);
        GdiWatch watch;
        Command(hDlg, CM_META_RECORD);
        Tick(hDlg, 3);
        // The same command again clears the mark, and the four ticks that follow must not reach
        // the picture.
        Command(hDlg, CM_META_RECORD);
        EXPECT_FALSE(Recording(hDlg));
        EXPECT_FALSE(Playing(hDlg));
        EXPECT_TRUE(TicksDraw(hDlg)) << "the figures go on on the screen";
        Tick(hDlg, 2);

        Command(hDlg, CM_META_PLAY);
        EXPECT_TRUE(Playing(hDlg));
        ASSERT_FALSE(watch.pictures().empty());
        EXPECT_EQ(BrushesIn(watch.pictures().back()), 3) << "only what came before the uncheck";
        EXPECT_FALSE(TicksDraw(hDlg)) << "the kept picture was played";
        for (HENHMETAFILE h : watch.closed())
            EXPECT_EQ(GetObjectType(h), 0u);
        Command(hDlg, CM_META_PLAY);
    });
}

TEST_F(Lab4, ALaterRecordDiscardsTheOldOneAndStartsAfresh)
{
    Open([&](HWND hDlg) {
        TimerStop(hDlg);
        RecordingClear(hDlg);
        GdiWatch watch;
        Command(hDlg, CM_META_RECORD);
        Tick(hDlg, 2);
        // The first of these stops a recording of two ticks, the second starts a new one, so the
        // final picture must hold 4 brushes and not 6.
        Command(hDlg, CM_META_RECORD);
        Command(hDlg, CM_META_RECORD);
        EXPECT_TRUE(Recording(hDlg));
        Tick(hDlg, 4);
        Command(hDlg, CM_META_PLAY);
        ASSERT_FALSE(watch.pictures().empty());
        EXPECT_EQ(BrushesIn(watch.pictures().back()), 4);
        for (HENHMETAFILE h : watch.closed())
            EXPECT_EQ(GetObjectType(h), 0u) << "the discarded picture is deleted too";

        // "Запись" while a picture is on show: a new recording, and the ticks resume
        ASSERT_FALSE(TicksDraw(hDlg));
        Command(hDlg, CM_META_RECORD);
        EXPECT_TRUE(Recording(hDlg));
        EXPECT_FALSE(Playing(hDlg));
        EXPECT_TRUE(TicksDraw(hDlg));
        // The count is remembered since earlier closings already filled the list; the two brushes
        // expected below are the ticks TicksDraw has just sent.
        size_t nPlayed = watch.pictures().size();
        Command(hDlg, CM_META_PLAY);
        ASSERT_EQ(watch.pictures().size(), nPlayed + 1) << "nothing was played";
        EXPECT_EQ(BrushesIn(watch.pictures().back()), 2);
        Command(hDlg, CM_META_PLAY);
    });
}

TEST_F(Lab4, RecordingSurvivesReopening)
{
    Open([&](HWND hDlg) {
        TimerStop(hDlg);
        RecordingClear(hDlg);
        Command(hDlg, CM_META_RECORD);
        Tick(hDlg, 3);
    });
    // Armed only after the first opening, the watch still catches the picture, because the
    // recording is closed by the play command in the second one.
    GdiWatch watch;
    Open([&](HWND hDlg) {
        TimerStop(hDlg);
        // the menu is fresh, the recording is not
        EXPECT_FALSE(Recording(hDlg));
        EXPECT_FALSE(Playing(hDlg));
        // The mark is clear but the recording is still open, so these 2 ticks join the 3 of the
        // first opening and make 5.
        Tick(hDlg, 2);
        EXPECT_TRUE(watch.pictures().empty());
        Command(hDlg, CM_META_PLAY);
        ASSERT_EQ(watch.pictures().size(), 1u);
        EXPECT_EQ(BrushesIn(watch.pictures()[0]), 5) << "both openings' ticks";
        EXPECT_FALSE(TicksDraw(hDlg));
    });
    // closing cleared nothing of the playback but the next opening starts ticking again
    Open([&](HWND hDlg) {
        TimerStop(hDlg);
        EXPECT_TRUE(TicksDraw(hDlg));
    });
}

// The figure records of a picture in their order, each as its bytes.
std::vector<std::string> FigureRecords(HENHMETAFILE hPicture)
{
    // storage dies with this function, so the bytes are copied out. Strings built with a length
    // keep embedded zeros and compare as a whole; pens, brushes and clip records are left out
    // because the oracle makes none.
    std::vector<BYTE> storage;
    std::vector<std::string> found;
    for (const ENHMETARECORD *pRec : PictureRecords(hPicture, storage))
        if (pRec->iType == EMR_RECTANGLE || pRec->iType == EMR_PIE || pRec->iType == EMR_ROUNDRECT)
            found.push_back(std::string(reinterpret_cast<const char *>(pRec), pRec->nSize));
    return found;
}

TEST_F(Lab4, RecordingHoldsEveryFigureWhereTheScreenGotIt)
{
    Open([&](HWND hDlg) {
        TimerStop(hDlg);
        RecordingClear(hDlg);
        RECT r = ClientRect(hDlg);
        ASSERT_LT(r.bottom, 1000) << "a client under 1000 high, where a scaled-down recording keeps nothing";
        std::vector<FIGURES> drawn;
        HENHMETAFILE hRecorded = NULL;
        {
            // The watch ends with this block, so the oracle's CloseEnhMetaFile further down is not
            // recorded; the copy in hRecorded stays valid until another watch is armed.
            GdiWatch watch;
            Command(hDlg, CM_META_RECORD);
            for (int k = 0; k < 50; k++) {
                // The figures are worked out from the live state before the tick consumes it, so
                // they are the ones it draws.
                drawn.push_back(NextFigures(hDlg, qwRandom));
                Tick(hDlg);
            }
            Command(hDlg, CM_META_RECORD);
            Command(hDlg, CM_META_PLAY);
            ASSERT_EQ(watch.pictures().size(), 1u);
            hRecorded = watch.pictures()[0];
        }
        // the platform's own recording of the same figures at their screen coordinates
        HDC hdc = GetDC(hDlg);
        HDC hOracle = CreateEnhMetaFileA(hdc, NULL, NULL, NULL);
        for (const FIGURES &f : drawn) {
            const int *a = f.pRect, *p = f.pPie, *q = f.pRound;
            Rectangle(hOracle, a[0], a[1], a[2], a[3]);
            Pie(hOracle, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
            RoundRect(hOracle, q[0], q[1], q[2], q[3], q[4], q[5]);
        }
        HENHMETAFILE hExpected = CloseEnhMetaFile(hOracle);
        ReleaseDC(hDlg, hdc);
        std::vector<std::string> recorded = FigureRecords(hRecorded), expected = FigureRecords(hExpected);
        // 50 ticks of three figures make 150, so up to 10 may be left out by the platform.
        EXPECT_GE(expected.size(), 140u) << "the platform keeps nearly every figure";
        EXPECT_EQ(recorded.size(), expected.size());
        EXPECT_TRUE(recorded == expected) << "the figures as the screen got them, in their order";

        // what was drawn spans the drawing band, as on the screen
        ENHMETAHEADER h;
        ASSERT_TRUE(GetEnhMetaFileHeader(hRecorded, sizeof h, &h));
        const RECTL &b = h.rclBounds;
        // 150 figures spread over the band should come within 50 pixels of each edge without
        // crossing it. For a height of 730 the bottom must lie from 665 to 713.
        EXPECT_GE(b.left, 0);
        EXPECT_LT(b.left, 50);
        EXPECT_LE(b.right, r.right - 1);
        EXPECT_GT(b.right, r.right - 50);
        // below the toolbar's band of 28 pixels, above the status band of 16
        EXPECT_GE(b.top, 28);
        EXPECT_LT(b.top, 28 + 50);
        EXPECT_LE(b.bottom, r.bottom - 16 - 1);
        EXPECT_GT(b.bottom, r.bottom - 16 - 50);
        DeleteEnhMetaFile(hExpected);
        Command(hDlg, CM_META_PLAY);
    });
}

struct ClipRecord {
    bool bRegion; // a region given; false: the clip removed
    RECT rBound;
};

TEST_F(Lab4, CircleWhileRecordingClipsTheRecordingAPolygonNever)
{
    Open([&](HWND hDlg) {
        TimerStop(hDlg);
        RecordingClear(hDlg);
        GdiWatch watch;
        Command(hDlg, CM_META_RECORD);
        Command(hDlg, CM_CLIP_CIRCLE);
        Tick(hDlg, 2);
        Command(hDlg, CM_CLIP_POLYGON);
        // Left clicks set the corners and the right click ends the polygon, so the last three
        // ticks are drawn in polygon mode.
        for (POINT p : {POINT{100, 100}, POINT{600, 150}, POINT{300, 500}})
            SendMessageA(hDlg, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        SendMessageA(hDlg, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
        Tick(hDlg, 3);
        Command(hDlg, CM_META_PLAY);
        ASSERT_EQ(watch.pictures().size(), 1u);

        // the picture in order: clip changes and the ticks' brushes
        std::vector<BYTE> storage;
        std::string cOrder;
        RECT rCircle = {};
        for (const ENHMETARECORD *pRec : PictureRecords(watch.pictures()[0], storage)) {
            if (pRec->iType == EMR_CREATEBRUSHINDIRECT)
                cOrder += 'b';
            if (pRec->iType == EMR_EXTSELECTCLIPRGN) {
                auto *pClip = reinterpret_cast<const EMREXTSELECTCLIPRGN *>(pRec);
                // A clip record without region data removes the clip; one with data gives the new
                // region.
                if (pClip->cbRgnData) {
                    cOrder += 'C';
                    rCircle = reinterpret_cast<const RGNDATA *>(pClip->RgnData)->rdh.rcBound;
                } else {
                    cOrder += '-';
                }
            }
        }
        // The circle is given before its 2 ticks (Cbb), then removed ahead of the 3 polygon ticks
        // (-bbb); the leading '-' comes before any region is set.
        EXPECT_EQ(cOrder, "-Cbb-bbb") << "circle given, polygon never";
        RECT rClient = ClientRect(hDlg), rExpected = CircleBox(&rClient);
        EXPECT_NEAR(rCircle.left, rExpected.left, 1);
        EXPECT_NEAR(rCircle.top, rExpected.top, 1);
        EXPECT_NEAR(rCircle.right, rExpected.right, 1);
        EXPECT_NEAR(rCircle.bottom, rExpected.bottom, 1);
        Command(hDlg, CM_META_PLAY);
    });
}

} // namespace
