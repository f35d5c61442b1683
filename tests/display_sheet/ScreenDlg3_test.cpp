/*
 * Drives the settings page of the real property sheet: the trackbar with its picture and label,
 * the colour list with its strip, and the button that shows a box. OnPage opens the sheet, hands
 * the page to a test's lambda and cancels afterwards. Trackbar tests work at two levels: simulated
 * mouse and key input that makes the control send its own WM_HSCROLL, and direct calls of
 * ScreenDlg3 that check its return value code by code. Position q goes with picture q and the
 * label of q + 1, so position 7 shows "8x8". Bitmap handles are compared as well as picture
 * numbers, to tell a picture left alone from one loaded again.
 */
#include "SheetDrive.h"

namespace {

// The settings page, open in the real sheet; drive(hSheet, hPage) runs on it, then the sheet is cancelled.
class Settings : public SheetTest {
protected:
    void OnPage(const std::function<void(HWND, HWND)> &drive)
    {
        Open([&](HWND hSheet) {
            // Pages count from 0, so 2 is the third and last one.
            HWND hPage = GoToPage(hSheet, 2);
            drive(hSheet, hPage);
            Press(hSheet, PSBTN_CANCEL);
        });
    }
};

// Reads the label afresh on each call, as ANSI bytes, so the Cyrillic letter \xF5 and the Latin x
// compare as different.
std::string Label(HWND hPage)
{
    return WindowText(GetDlgItem(hPage, IDC_SET_RESLABEL));
}

TEST_F(Settings, TemplateAsGiven)
{
    const DWORD C = WS_CHILD | WS_VISIBLE;
    // The label literal is split after \xF5 because a hex escape takes in every hex digit that
    // follows and would read \xF51. Both pictures are marked SIZE_NONE: a static with SS_BITMAP
    // takes the size of its bitmap, so the template size does not last.
    const std::vector<ControlRow> rows = {
        {IDC_STATIC, "Static", "Дисплей:", 8, 64, 36, 8, C | SS_LEFT, ControlRow::SIZE_BOTH},
        {IDC_STATIC, "Static", "Горизонт 65 на нём же", 8, 72, 80, 8, C | SS_LEFT, ControlRow::SIZE_BOTH},
        {IDC_SET_COLORGROUP, "Button", "Качество цветопередачи", 124, 81, 104, 56, C | BS_GROUPBOX | WS_GROUP,
         ControlRow::SIZE_BOTH},
        {IDC_SET_RESGROUP, "Button", "Разрешение экрана", 8, 81, 104, 56, C | BS_GROUPBOX | WS_GROUP,
         ControlRow::SIZE_BOTH},
        {IDC_SET_ADVANCED, "Button", "Дополнительно", 168, 141, 62, 14, C | BS_PUSHBUTTON | BS_CENTER | WS_TABSTOP,
         ControlRow::SIZE_BOTH},
        {IDC_SET_TRACK, "msctls_trackbar32", "TrackBar1", 14, 107, 92, 9, C | TBS_AUTOTICKS, ControlRow::SIZE_BOTH},
        {IDC_STATIC, "Static", "меньше", 12, 95, 32, 8, C | SS_LEFT, ControlRow::SIZE_BOTH},
        {IDC_STATIC, "Static", "больше", 80, 96, 28, 8, C | SS_LEFT, ControlRow::SIZE_BOTH},
        {IDC_SET_RESLABEL, "Static",
         "1\xF5"
         "1",
         20, 119, 84, 8, C | SS_CENTER, ControlRow::SIZE_BOTH},
        {IDC_SET_COLORS, "ComboBox", "ComboBox1", 128, 96, 96, 56,
         C | CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP, ControlRow::SIZE_WIDTH},
        {IDC_SHEET_PICTURE, "Static", "Picture1", 90, 5, 64, 64, C | SS_BITMAP, ControlRow::SIZE_NONE},
        {IDC_SET_STRIP, "Static", "Picture2", 128, 116, 96, 16, C | SS_BITMAP, ControlRow::SIZE_NONE},
    };
    ExpectPageTemplate(IDD_SCREEN3, "Параметры", rows);
    OnPage([&](HWND, HWND hPage) {
        ExpectControls(hPage, rows);
        // TBS_HORZ is 0 and cannot be tested for, so the check is that TBS_VERT is absent. The
        // direction matters because a vertical trackbar reports through WM_VSCROLL instead of
        // WM_HSCROLL.
        EXPECT_FALSE(GetWindowLongA(GetDlgItem(hPage, IDC_SET_TRACK), GWL_STYLE) & TBS_VERT);
    });
}

TEST_F(Settings, OpensAtTheLeftEndWithTheCyrillicLabelAndNoBox)
{
    OnPage([&](HWND hSheet, HWND hPage) {
        ExpectSettingsAtStart(hPage);
        EXPECT_EQ(ThreadDialogs(GetCurrentThreadId()).size(), 1u) << "no message box";
        EXPECT_TRUE(WaitButtons(hSheet, wbPage3)) << "Back and Finish, no Next";
    });
}

// Drags the thumb to x in the trackbar's client area, as the mouse does (button down on the thumb).
void DragThumb(HWND hTrack, int x)
{
    RECT rThumb;
    SendMessageA(hTrack, TBM_GETTHUMBRECT, 0, (LPARAM)&rThumb);
    // The middle of the thumb is pressed; a press on the channel beside it would move by a page
    // instead of starting a drag.
    int y = (rThumb.top + rThumb.bottom) / 2, x0 = (rThumb.left + rThumb.right) / 2;
    SendMessageA(hTrack, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x0, y));
    // Multiplying before dividing makes the last move land exactly on x. From x0 = 10 to x = 70
    // the moves go to 20, 30, 40, 50, 60 and 70.
    for (int i = 1; i <= 6; i++)
        SendMessageA(hTrack, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x0 + (x - x0) * i / 6, y));
    SendMessageA(hTrack, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

TEST_F(Settings, DraggingToTheEndsShowsTheirPictureAndLatinLabel)
{
    OnPage([&](HWND, HWND hPage) {
        HWND hTrack = GetDlgItem(hPage, IDC_SET_TRACK);
        RECT rChannel;
        SendMessageA(hTrack, TBM_GETCHANNELRECT, 0, (LPARAM)&rChannel);
        // The strip's handle is kept through both drags, so a reload of the same strip would show
        // up too.
        HBITMAP hStrip = ShownBitmap(hPage, IDC_SET_STRIP);
        HBITMAP hBefore = ShownBitmap(hPage, IDC_SHEET_PICTURE);

        // The target lies 20 pixels past the channel's end, so the position is held at the
        // maximum, 7, whatever the thumb's width.
        DragThumb(hTrack, rChannel.right + 20);
        EXPECT_EQ(SendMessageA(hTrack, TBM_GETPOS, 0, 0), 7);
        EXPECT_EQ(ShownPicture(hPage, IDC_SHEET_PICTURE), 7);
        EXPECT_EQ(Label(hPage), "8x8");
        EXPECT_EQ(GetObjectType(hBefore), 0u);

        // Back past the other end to position 0. The label differs from the one at opening,
        // although the position is the same.
        DragThumb(hTrack, rChannel.left - 20);
        EXPECT_EQ(SendMessageA(hTrack, TBM_GETPOS, 0, 0), 0);
        EXPECT_EQ(ShownPicture(hPage, IDC_SHEET_PICTURE), 0);
        EXPECT_EQ(Label(hPage), "1x1") << "now with the Latin x";
        EXPECT_EQ(ShownBitmap(hPage, IDC_SET_STRIP), hStrip) << "the strip does not follow the trackbar";
        EXPECT_EQ(ShownPicture(hPage, IDC_SET_STRIP, 142, 24), 0);
    });
}

// The picture and the label follow the thumb while it is dragged, through TB_THUMBTRACK.
TEST_F(Settings, TheDraggedThumbIsFollowedOnTheWay)
{
    OnPage([&](HWND, HWND hPage) {
        HWND hTrack = GetDlgItem(hPage, IDC_SET_TRACK);
        RECT rThumb, rChannel;
        SendMessageA(hTrack, TBM_GETTHUMBRECT, 0, (LPARAM)&rThumb);
        SendMessageA(hTrack, TBM_GETCHANNELRECT, 0, (LPARAM)&rChannel);
        int y = (rThumb.top + rThumb.bottom) / 2, x0 = (rThumb.left + rThumb.right) / 2;
        SendMessageA(hTrack, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x0, y));
        // The middle of the channel lies well away from both ends. The exact position depends on
        // pixel rounding, so the test reads it into q and requires just 0 < q < 7.
        SendMessageA(hTrack, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM((rChannel.left + rChannel.right) / 2, y));
        int q = (int)SendMessageA(hTrack, TBM_GETPOS, 0, 0);
        EXPECT_GT(q, 0);
        EXPECT_LT(q, 7);
        EXPECT_EQ(ShownPicture(hPage, IDC_SHEET_PICTURE), q) << "before the button is released";
        // q is at most 6 here, so the longest text is "7x7" and fits with its terminator.
        char cWant[8];
        sprintf(cWant, "%dx%d", q + 1, q + 1);
        EXPECT_EQ(Label(hPage), cWant);
        SendMessageA(hTrack, WM_LBUTTONUP, 0, MAKELPARAM((rChannel.left + rChannel.right) / 2, y));
        // The release must keep the picture already shown at q.
        EXPECT_EQ(ShownPicture(hPage, IDC_SHEET_PICTURE), q);
    });
}

// A key step moves the trackbar at once but the page shows it only when the step ends.
TEST_F(Settings, AKeyStepIsShownOnTheEndOfTheStep)
{
    OnPage([&](HWND, HWND hPage) {
        HWND hTrack = GetDlgItem(hPage, IDC_SET_TRACK);
        // Each row starts where the one before it ended: positions go 0, 1, 2, 1, 0. The first
        // label is the Cyrillic one from the opening, while the return to 0 gives the Latin "1x1".
        const struct {
            UINT vk;
            int nPos;
            const char *cLabelBefore, *cLabel;
        } steps[] = {
            {VK_RIGHT, 1,
             "1\xF5"
             "1",
             "2x2"},                     // TB_LINEDOWN
            {VK_NEXT, 2, "2x2", "3x3"},  // TB_PAGEDOWN: the page is a fifth of 7, one step
            {VK_LEFT, 1, "3x3", "2x2"},  // TB_LINEUP
            {VK_PRIOR, 0, "2x2", "1x1"}, // TB_PAGEUP
        };
        for (auto step : steps) {
            SCOPED_TRACE(testing::Message() << "key " << step.vk);
            int kBefore = ShownPicture(hPage, IDC_SHEET_PICTURE);
            // The key press moves the thumb and sends the step's own code; TB_ENDTRACK comes with
            // the key release. That is why the page is checked between the two messages.
            SendMessageA(hTrack, WM_KEYDOWN, step.vk, 0);
            EXPECT_EQ(SendMessageA(hTrack, TBM_GETPOS, 0, 0), step.nPos);
            EXPECT_EQ(ShownPicture(hPage, IDC_SHEET_PICTURE), kBefore) << "not on the step's own code";
            EXPECT_EQ(Label(hPage), step.cLabelBefore);
            // 0xC0000000 sets bits 30 and 31, as in a real release: the key was down and is now
            // going up.
            SendMessageA(hTrack, WM_KEYUP, step.vk, 0xC0000000);
            EXPECT_EQ(ShownPicture(hPage, IDC_SHEET_PICTURE), step.nPos) << "on TB_ENDTRACK";
            EXPECT_EQ(Label(hPage), step.cLabel);
        }
        // Home and End are followed at once (TB_TOP, TB_BOTTOM)
        SendMessageA(hTrack, WM_KEYDOWN, VK_END, 0);
        // Checked before WM_KEYUP, so the update cannot have come from TB_ENDTRACK.
        EXPECT_EQ(ShownPicture(hPage, IDC_SHEET_PICTURE), 7);
        EXPECT_EQ(Label(hPage), "8x8");
        SendMessageA(hTrack, WM_KEYUP, VK_END, 0xC0000000);
    });
}

// The WM_HSCROLL filter itself: codes 0..3 are not acted on, 4..8 are; nothing from another control.
TEST_F(Settings, HScrollIsFollowedOnlyForTheTrackbarsClosingCodes)
{
    OnPage([&](HWND, HWND hPage) {
        HWND hTrack = GetDlgItem(hPage, IDC_SET_TRACK);
        const struct {
            WORD wCode;
            INT_PTR nResult;
        } codes[] = {
            {TB_LINEUP, FALSE},   {TB_LINEDOWN, FALSE},     {TB_PAGEUP, FALSE},
            {TB_PAGEDOWN, FALSE}, {TB_THUMBPOSITION, TRUE}, {TB_THUMBTRACK, TRUE},
            {TB_TOP, TRUE},       {TB_BOTTOM, TRUE},        {TB_ENDTRACK, TRUE},
        };
        int nPos = 1;
        for (auto c : codes) {
            SCOPED_TRACE(testing::Message() << "code " << c.wCode);
            // The nine codes get positions 2, 3, 4, 5, 6, 7, 1, 2, 3. Neighbours differ and 0 is
            // left out, so an update that should not happen, or one that is missing, shows in the
            // picture number.
            nPos = nPos % 7 + 1; // a new position for every code
            int kBefore = ShownPicture(hPage, IDC_SHEET_PICTURE);
            std::string cLabelBefore = Label(hPage);
            // TBM_SETPOS sends no WM_HSCROLL to the parent, so the page can change only through
            // the call below.
            SendMessageA(hTrack, TBM_SETPOS, TRUE, nPos);
            // The dialog procedure is called directly because SendMessage would return the message
            // result, not the TRUE or FALSE of the procedure.
            EXPECT_EQ(ScreenDlg3(hPage, WM_HSCROLL, MAKEWPARAM(c.wCode, nPos), (LPARAM)hTrack), c.nResult);
            char cWant[8];
            sprintf(cWant, "%dx%d", nPos + 1, nPos + 1);
            // TB_TOP arrives with position 1 and must show picture 1, so the page goes by the
            // position and not by the name of the code.
            EXPECT_EQ(ShownPicture(hPage, IDC_SHEET_PICTURE), c.nResult ? nPos : kBefore);
            EXPECT_EQ(Label(hPage), c.nResult ? std::string(cWant) : cLabelBefore);
        }
        // from another control, or from the page's own scroll bar (no control): FALSE and no change
        HWND hBar =
            CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | SBS_HORZ, 0, 0, 50, 10, hPage, NULL, hGlobalInstance, NULL);
        SendMessageA(hTrack, TBM_SETPOS, TRUE, 3);
        // The loop above ended at position 3, so picture 3 is already shown. Comparing numbers
        // would miss a reload of it; comparing handles does not.
        HBITMAP hShown = ShownBitmap(hPage, IDC_SHEET_PICTURE);
        std::string cLabel = Label(hPage);
        for (LPARAM lFrom : {(LPARAM)hBar, (LPARAM)GetDlgItem(hPage, IDC_SET_COLORS), (LPARAM)0}) {
            for (WORD wCode : {TB_THUMBTRACK, TB_ENDTRACK, TB_LINEDOWN}) {
                EXPECT_EQ(ScreenDlg3(hPage, WM_HSCROLL, MAKEWPARAM(wCode, 3), lFrom), FALSE);
                // The same message also goes through the window, the way a real control's
                // notification reaches the page.
                SendMessageA(hPage, WM_HSCROLL, MAKEWPARAM(wCode, 3), lFrom);
            }
        }
        EXPECT_EQ(ShownBitmap(hPage, IDC_SHEET_PICTURE), hShown);
        EXPECT_EQ(GetObjectType(hShown), (DWORD)OBJ_BITMAP);
        EXPECT_EQ(Label(hPage), cLabel);
        DestroyWindow(hBar);
    });
}

TEST_F(Settings, AColourSetShowsItsStripAndLeavesTheRest)
{
    OnPage([&](HWND, HWND hPage) {
        HWND hCombo = GetDlgItem(hPage, IDC_SET_COLORS), hTrack = GetDlgItem(hPage, IDC_SET_TRACK);
        // One step right first, so that the picture (1) and the label ("2x2") differ from their
        // opening values; a reset by the colour list would then be noticed.
        SendMessageA(hTrack, WM_KEYDOWN, VK_RIGHT, 0);
        SendMessageA(hTrack, WM_KEYUP, VK_RIGHT, 0xC0000000);
        HBITMAP hBig = ShownBitmap(hPage, IDC_SHEET_PICTURE);
        // Neighbours differ, so each selection is a real change, and 3 comes twice to show that a
        // set can be loaded again after its strip was deleted.
        for (int k : {3, 7, 0, 3}) {
            SCOPED_TRACE(testing::Message() << "Набор цветов №" << k + 1);
            HBITMAP hBefore = ShownBitmap(hPage, IDC_SET_STRIP);
            EXPECT_TRUE(Boxes([&] { ComboSelect(hCombo, k); }).empty());
            EXPECT_EQ(WindowText(hCombo), Numbered("Набор цветов №%d")[k]);
            EXPECT_EQ(ShownPicture(hPage, IDC_SET_STRIP, 142, 24), k);
            EXPECT_EQ(GetObjectType(hBefore), 0u) << "the replaced strip is deleted";
            // The static must have the strip's own size in pixels, 142 by 24, after each
            // replacement.
            SIZE s = WindowSize(GetDlgItem(hPage, IDC_SET_STRIP));
            EXPECT_EQ(s.cx, 142);
            EXPECT_EQ(s.cy, 24);
            EXPECT_EQ(ShownBitmap(hPage, IDC_SHEET_PICTURE), hBig);
            EXPECT_EQ(ShownPicture(hPage, IDC_SHEET_PICTURE), 1);
            EXPECT_EQ(Label(hPage), "2x2");
        }
    });
}

TEST_F(Settings, AdvancedShowsItsBoxOnEveryClick)
{
    OnPage([&](HWND hSheet, HWND hPage) {
        for (int nClick = 0; nClick < 3; nClick++)
            ExpectPageBoxes(Boxes([&] { SendDlgItemMessageA(hPage, IDC_SET_ADVANCED, BM_CLICK, 0, 0); }), hSheet,
                            {"Кнопка которая ничего нового в работу не приносит"});
        // After three clicks the page must still be as it opened, so the button changes nothing
        // but shows its box.
        ExpectSettingsAtStart(hPage);
    });
}

} // namespace
