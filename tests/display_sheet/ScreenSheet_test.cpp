/*
 * Tests the property sheet as a whole: opening, walking through the pages, cancelling, finishing,
 * reopening and freeing bitmaps. Open runs a lambda on the live sheet and returns once the sheet
 * has closed, so checks inside the lambda see a working sheet and checks after it see what is
 * left. Closing by post has to be watched from outside Open, because the sheet's loop handles it
 * after the lambda has returned. SeenBitmaps gathers the handles the pages show, so that later
 * checks can ask which of them still exist. The last test calls the three dialog procedures
 * directly for their return values.
 */
#include "SheetDrive.h"

namespace {

// Adds nothing to SheetTest except a suite name. The picture test below uses plain TEST because it
// opens no sheet.
class Sheet : public SheetTest {};

// The page tests tell pictures apart by their bits: the eight must differ, at both sizes used.
TEST(SheetPictures, TheEightPicturesDifferAtBothSizes)
{
    // 64 by 64 is the size of the large picture and 142 by 24 that of the colour strip; the same
    // eight resources serve both.
    for (SIZE s : {SIZE{64, 64}, SIZE{142, 24}})
        for (int k = 0; k < 8; k++) {
            // An empty result is fatal here, since it would also differ from any loaded picture
            // and pass the comparison.
            std::vector<BYTE> bits = ResourceBits(k, s.cx, s.cy);
            ASSERT_FALSE(bits.empty()) << "bitmap " << 40 + k;
            // Comparing with the lower indices covers each pair once: 28 pairs for eight pictures
            // at each size.
            for (int j = 0; j < k; j++)
                EXPECT_NE(bits, ResourceBits(j, s.cx, s.cy)) << "bitmaps " << 40 + j << " and " << 40 + k;
        }
}

TEST_F(Sheet, OpensOnTheBackgroundPageOwnedByTheMainWindow)
{
    Open([&](HWND hSheet) {
        // The owner is asked for explicitly with GW_OWNER, as the sheet is a top-level window and
        // not a child of the main one.
        EXPECT_EQ(GetWindow(hSheet, GW_OWNER), hWnd);
        EXPECT_FALSE(IsWindowEnabled(hWnd)) << "modal: the main window takes no input";
        EXPECT_EQ(CurrentPageIndex(hSheet), 0);
        EXPECT_EQ(WindowText(hSheet), "Фон") << "the page template's caption";
        EXPECT_TRUE(WaitButtons(hSheet, wbPage1)) << ButtonsOf(hSheet);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hSheet, IDCANCEL)));
        EXPECT_EQ(ThreadDialogs(GetCurrentThreadId()).size(), 1u) << "no message box on opening";
        ExpectBackgroundAtStart(CurrentPage(hSheet));
        Press(hSheet, PSBTN_CANCEL);
    });
}

TEST_F(Sheet, NextAndBackWalkThePagesWithTheirButtons)
{
    Open([&](HWND hSheet) {
        const char *cTitles[] = {"Фон", "Заставка", "Параметры"};
        ASSERT_TRUE(WaitButtons(hSheet, wbPage1));
        // Back is disabled on the first page: pressing it goes nowhere
        EXPECT_TRUE(Press(hSheet, PSBTN_BACK).empty());
        EXPECT_EQ(CurrentPageIndex(hSheet), 0);
        // Forward through pages 1 and 2, then back through 1 and 0, so the middle page's buttons
        // are checked from both directions.
        for (int p = 1; p < 3; p++) {
            EXPECT_TRUE(Press(hSheet, PSBTN_NEXT).empty());
            EXPECT_EQ(CurrentPageIndex(hSheet), p);
            EXPECT_TRUE(WaitButtons(hSheet, wbPages[p])) << "page " << p << " " << ButtonsOf(hSheet);
            EXPECT_EQ(WindowText(hSheet), cTitles[p]);
        }
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(hSheet, IDC_SHEET_NEXT))) << "Finish stands in for Next";
        for (int p = 1; p >= 0; p--) {
            EXPECT_TRUE(Press(hSheet, PSBTN_BACK).empty());
            EXPECT_EQ(CurrentPageIndex(hSheet), p);
            EXPECT_TRUE(WaitButtons(hSheet, wbPages[p])) << "page " << p << " " << ButtonsOf(hSheet);
        }
        Press(hSheet, PSBTN_CANCEL);
    });
}

// Every way the sheet is cancelled, on every page: one box, owned by the page, then the sheet closes.
// The cancel is posted and the sheet's own loop carries it out, as it does for the user.
TEST_F(Sheet, CancelShowsItsBoxOnceOnEveryPageAndCloses)
{
    // The trace below prints these as numbers: "way 0" is BUTTON and "way 3" is ESCAPE.
    enum How { BUTTON, PRESS, CLOSE_BOX, ESCAPE };
    const struct {
        int nPage;
        How how;
    } cases[] = {
        {0, BUTTON},    {1, BUTTON},    {2, BUTTON}, {0, PRESS},  {2, PRESS},
        {0, CLOSE_BOX}, {2, CLOSE_BOX}, {1, ESCAPE}, {2, ESCAPE},
    };
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.nPage << ", way " << c.how);
        // Declared outside Open because the handle is needed after the sheet has closed, both for
        // IsWindow and to match the boxes with their sheet.
        HWND hSheetSeen = NULL;
        // Collection spans the whole of Open. The lambda only posts the cancel, and its box
        // appears later, when the sheet's loop takes the message.
        std::vector<MessageBoxSeen> boxes = CollectMessageBoxes(
            [&] {
                Open([&](HWND hSheet) {
                    hSheetSeen = hSheet;
                    GoToPage(hSheet, c.nPage);
                    switch (c.how) {
                    case BUTTON: PostMessageA(GetDlgItem(hSheet, IDCANCEL), BM_CLICK, 0, 0); break;
                    case PRESS: PostMessageA(hSheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0); break;
                    case CLOSE_BOX: PostMessageA(hSheet, WM_SYSCOMMAND, SC_CLOSE, 0); break;
                    case ESCAPE: // the sheet's loop turns it into IDCANCEL
                        // The key has to be posted: the dialog translation works on messages taken
                        // from the queue, and a sent WM_KEYDOWN would go straight to the button.
                        PostMessageA(GetDlgItem(hSheet, IDC_SHEET_BACK), WM_KEYDOWN, VK_ESCAPE, 0);
                        break;
                    }
                });
            },
            150);
        EXPECT_FALSE(IsWindow(hSheetSeen));
        ExpectPageBoxes(boxes, hSheetSeen, {cNeverBox});
    }
}

TEST_F(Sheet, FinishOnTheLastPageShowsItsBoxOnceAndCloses)
{
    // Finish is reached both by message and by a click on the button, with the same single box
    // expected.
    for (bool bClick : {false, true}) {
        SCOPED_TRACE(bClick ? "Finish clicked" : "Finish pressed");
        HWND hSheetSeen = NULL;
        std::vector<MessageBoxSeen> boxes = CollectMessageBoxes(
            [&] {
                Open([&](HWND hSheet) {
                    hSheetSeen = hSheet;
                    GoToPage(hSheet, 2);
                    if (bClick)
                        PostMessageA(GetDlgItem(hSheet, IDC_SHEET_FINISH), BM_CLICK, 0, 0);
                    else
                        PostMessageA(hSheet, PSM_PRESSBUTTON, PSBTN_FINISH, 0);
                });
            },
            150);
        EXPECT_FALSE(IsWindow(hSheetSeen));
        ExpectPageBoxes(boxes, hSheetSeen, {cRestartBox}); // and no Cancel box
    }
}

// Changes everything a user can change on the three pages.
void ChangeEverything(HWND hSheet)
{
    HWND hPage = GoToPage(hSheet, 0);
    // The boxes raised here are collected so that they do not block the sent messages; their texts
    // are not this helper's concern, so the result is dropped.
    Boxes([&] {
        SendDlgItemMessageA(hPage, IDC_BG_LIST, WM_KEYDOWN, VK_END, 0);
        ComboKey(GetDlgItem(hPage, IDC_BG_PLACEMENT), VK_HOME);
    });
    // Proves that the change took effect. Otherwise the reopening test could pass with nothing to
    // reset.
    EXPECT_EQ(ShownPicture(hPage, IDC_SHEET_PICTURE), 7);
    hPage = GoToPage(hSheet, 1);
    Boxes([&] {
        ComboSelect(GetDlgItem(hPage, IDC_SAVER_LIST), 7);
        SendDlgItemMessageA(hPage, IDC_SAVER_PASSWORD, BM_CLICK, 0, 0);
        SetDlgItemTextA(hPage, IDC_SAVER_INTERVAL, "77");
    });
    EXPECT_EQ(ShownPicture(hPage, IDC_SHEET_PICTURE), 7);
    hPage = GoToPage(hSheet, 2);
    // End takes the trackbar to position 7, which the checks below expect as picture 7 and label
    // "8x8".
    SendDlgItemMessageA(hPage, IDC_SET_TRACK, WM_KEYDOWN, VK_END, 0);
    SendDlgItemMessageA(hPage, IDC_SET_TRACK, WM_KEYUP, VK_END, 0);
    ComboSelect(GetDlgItem(hPage, IDC_SET_COLORS), 7);
    EXPECT_EQ(ShownPicture(hPage, IDC_SHEET_PICTURE), 7);
    EXPECT_EQ(ShownPicture(hPage, IDC_SET_STRIP, 142, 24), 7);
    EXPECT_EQ(WindowText(GetDlgItem(hPage, IDC_SET_RESLABEL)), "8x8");
}

TEST_F(Sheet, ReopeningAfterChangesStartsOnPage1WithEverythingAtStart)
{
    Open([&](HWND hSheet) {
        ChangeEverything(hSheet);
        Press(hSheet, PSBTN_FINISH);
    });
    // The first pass follows a sheet closed with Finish and the second one closed with Cancel, so
    // the start state is checked after both.
    for (int nOpening = 0; nOpening < 2; nOpening++) {
        Open([&](HWND hSheet) {
            EXPECT_EQ(CurrentPageIndex(hSheet), 0);
            EXPECT_TRUE(WaitButtons(hSheet, wbPage1));
            // The page checks come before ChangeEverything, which would overwrite the state they
            // look at.
            ExpectBackgroundAtStart(CurrentPage(hSheet));
            ExpectSaverAtStart(GoToPage(hSheet, 1));
            ExpectSettingsAtStart(GoToPage(hSheet, 2));
            ChangeEverything(hSheet);
            Press(hSheet, PSBTN_CANCEL);
        });
    }
}

// Every bitmap a page showed is deleted once replaced, and the ones shown last when the sheet closes.
TEST_F(Sheet, NoBitmapOutlivesItsUse)
{
    // Kept across the three openings, so bitmaps of earlier sheets are checked again at each later
    // one.
    SeenBitmaps seen;
    for (int nOpening = 0; nOpening < 3; nOpening++) {
        SCOPED_TRACE(testing::Message() << "opening " << nOpening);
        Open([&](HWND hSheet) {
            // The braces evaluate from left to right, so the first page's handle is read before
            // GoToPage leaves it. Visiting the pages also creates them, and a page stays alive,
            // hidden, after the sheet moves on.
            HWND hPages[3] = {CurrentPage(hSheet), GoToPage(hSheet, 1), GoToPage(hSheet, 2)};
            // Returns the bitmaps on display now, skipping pages without the control, and checks
            // that each one is a live object.
            auto Shown = [&] {
                std::set<HBITMAP> shown;
                for (HWND hPage : hPages)
                    for (int id : {IDC_SHEET_PICTURE, IDC_SET_STRIP})
                        if (HBITMAP h = ShownBitmap(hPage, id)) {
                            EXPECT_EQ(GetObjectType(h), (DWORD)OBJ_BITMAP) << "a shown bitmap is alive";
                            shown.insert(h);
                        }
                return shown;
            };
            // Has to run after each single change: a bitmap shown and replaced between two calls
            // would never be recorded.
            auto Note = [&] {
                for (HWND hPage : hPages)
                    for (int id : {IDC_SHEET_PICTURE, IDC_SET_STRIP})
                        seen.Note(hPage, id);
            };
            Note();
            for (int nRound = 0; nRound < 20; nRound++) {
                // Even rounds step forward and odd rounds step back, so the changes go on for 20
                // rounds. Stepping one way, the trackbar would stop at position 7.
                UINT vk = nRound % 2 ? VK_UP : VK_DOWN;
                Boxes([&] { SendDlgItemMessageA(hPages[0], IDC_BG_LIST, WM_KEYDOWN, vk, 0); });
                Note();
                ComboKey(GetDlgItem(hPages[1], IDC_SAVER_LIST), vk);
                Note();
                ComboKey(GetDlgItem(hPages[2], IDC_SET_COLORS), vk);
                Note();
                SendDlgItemMessageA(hPages[2], IDC_SET_TRACK, WM_KEYDOWN, nRound % 2 ? VK_LEFT : VK_RIGHT, 0);
                SendDlgItemMessageA(hPages[2], IDC_SET_TRACK, WM_KEYUP, nRound % 2 ? VK_LEFT : VK_RIGHT, 0);
                Note();
            }
            // 20 rounds with four changes each give the 80. The check guards against a run in
            // which the controls did not move and nothing could leak.
            EXPECT_GE(seen.all.size(), 80u);
            std::set<HBITMAP> shown = Shown();
            // Three pages with one picture each, plus the strip of the settings page, make 4.
            EXPECT_EQ(shown.size(), 4u);
            // The bitmaps on display are left out here, as they must still be alive; the check
            // after Open leaves out none.
            EXPECT_EQ(seen.Alive(shown).size(), 0u) << "replaced bitmaps still alive";
            // The second opening ends with Finish and the other two with Cancel, so both ways of
            // closing have to free the last bitmaps.
            Press(hSheet, nOpening == 1 ? PSBTN_FINISH : PSBTN_CANCEL);
        });
        EXPECT_EQ(seen.Alive().size(), 0u) << "bitmaps of destroyed pages still alive";
    }
}

// The sheet closed on page 1 has created only that page; it too leaves nothing behind.
TEST_F(Sheet, ClosingOnTheFirstPageLeavesNoBitmap)
{
    SeenBitmaps seen;
    Open([&](HWND hSheet) {
        seen.Note(CurrentPage(hSheet), IDC_SHEET_PICTURE);
        Press(hSheet, PSBTN_CANCEL);
    });
    // Without a recorded bitmap the check below would pass for nothing.
    ASSERT_EQ(seen.all.size(), 1u);
    EXPECT_EQ(seen.Alive().size(), 0u);
}

// WM_CLOSE sent to a page deletes what it shows, and its later destruction deletes nothing more.
TEST_F(Sheet, CloseRequestToAPageDeletesItsPictures)
{
    SeenBitmaps seen;
    Open([&](HWND hSheet) {
        HWND hPage = GoToPage(hSheet, 2);
        seen.Note(hPage, IDC_SHEET_PICTURE);
        seen.Note(hPage, IDC_SET_STRIP);
        ASSERT_EQ(seen.all.size(), 2u);
        // Sent to the page and not to the sheet, so the sheet stays open and can be cancelled
        // below, which destroys a page that has already deleted its pictures.
        SendMessageA(hPage, WM_CLOSE, 0, 0);
        EXPECT_EQ(seen.Alive().size(), 0u);
        Press(hSheet, PSBTN_CANCEL);
    });
}

// The shared dispatch: every command and every notification is answered, and with the result 0.
TEST_F(Sheet, EveryCommandAndNotificationIsAnsweredWithResultZero)
{
    // Indexed by page number, so procs[p] has to belong to the page that GoToPage(hSheet, p)
    // shows.
    const DLGPROC procs[] = {ScreenDlg1, ScreenDlg2, ScreenDlg3};
    Open([&](HWND hSheet) {
        for (int p = 0; p < 3; p++) {
            SCOPED_TRACE(testing::Message() << "page " << p);
            HWND hPage = GoToPage(hSheet, p);
            EXPECT_EQ(procs[p](hPage, WM_COMMAND, MAKEWPARAM(4321, BN_CLICKED), 0), TRUE);
            EXPECT_EQ(procs[p](hPage, WM_COMMAND, MAKEWPARAM(IDC_SHEET_PICTURE, STN_CLICKED), 0), TRUE);
            // A message that is neither a command nor a notification must come back FALSE, which
            // leaves it to the default dialog handling.
            EXPECT_EQ(procs[p](hPage, WM_MOUSEMOVE, 0, 0), FALSE);
            const UINT codes[] = {PSN_KILLACTIVE, PSN_APPLY, PSN_RESET,     PSN_WIZNEXT,     PSN_WIZBACK,  PSN_HELP,
                                  UDN_DELTAPOS,   NM_CLICK,  PSN_SETACTIVE, PSN_QUERYCANCEL, PSN_WIZFINISH};
            for (UINT code : codes) {
                // NMUPDOWN begins with an NMHDR, so one structure serves all the codes and also
                // gives UDN_DELTAPOS its position and step, both zero.
                NMUPDOWN nm = {};
                nm.hdr.hwndFrom = hSheet;
                nm.hdr.code = code;
                // Both start at -1, which neither check accepts, so a value left unset would fail.
                LRESULT lr = -1;
                INT_PTR nHandled = -1;
                Boxes([&] {
                    // The direct call gives the procedure's own TRUE, while SendMessage gives the
                    // message result the page stored. Boxes surrounds both because a notification
                    // may raise a message box.
                    nHandled = procs[p](hPage, WM_NOTIFY, 0, (LPARAM)&nm);
                    lr = SendMessageA(hPage, WM_NOTIFY, 0, (LPARAM)&nm);
                });
                EXPECT_EQ(nHandled, TRUE) << "code " << (int)code;
                EXPECT_EQ(lr, 0) << "code " << (int)code;
                EXPECT_EQ(GetWindowLongPtrA(hPage, DWLP_MSGRESULT), 0) << "code " << (int)code;
            }
            // The codes sent include PSN_SETACTIVE, so the buttons are checked again after the
            // whole series.
            EXPECT_TRUE(WaitButtons(hSheet, wbPages[p])) << "buttons stay the page's own";
        }
        EXPECT_TRUE(IsWindow(hSheet)) << "answers only: nothing closed the sheet";
        Press(hSheet, PSBTN_CANCEL);
    });
}

} // namespace
