/*
 * Drives the background page inside the real property sheet and checks its template, its first
 * state and what each control does. Each test hands OnPage a function that gets the sheet and the
 * page; the sheet is cancelled when that function returns, so a test starts from a newly opened
 * page. Actions that may bring up a message box run inside Boxes, whose result is compared with
 * the expected texts. The picture is checked through the bitmap that the static control shows, so
 * a test can tell a replaced picture from an untouched one.
 */
#include "SheetDrive.h"

namespace {

// The background page, open in the real sheet; drive(hSheet, hPage) runs on it, then the sheet is cancelled.
class Background : public SheetTest {
protected:
    void OnPage(const std::function<void(HWND, HWND)> &drive)
    {
        Open([&](HWND hSheet) {
            HWND hPage = GoToPage(hSheet, 0);
            drive(hSheet, hPage);
            // Comes after drive, so the handles passed to it are valid for as long as it runs.
            Press(hSheet, PSBTN_CANCEL);
        });
    }
};

TEST_F(Background, TemplateAsGiven)
{
    const DWORD C = WS_CHILD | WS_VISIBLE;
    // One table serves both checks below: the template as stored and the controls as created. Rows
    // stand in template order.
    const std::vector<ControlRow> rows = {
        {IDC_BG_LIST, "ListBox", "ListBox1", 4, 88, 132, 68,
         C | LBS_NOTIFY | LBS_SORT | WS_BORDER | WS_VSCROLL | WS_TABSTOP, ControlRow::SIZE_WIDTH},
        {IDC_STATIC, "Static", "Фоновый рисунок", 4, 76, 68, 8, C | SS_LEFT, ControlRow::SIZE_BOTH},
        {IDC_BG_BROWSE, "Button", "Обзор", 148, 88, 50, 14, C | BS_PUSHBUTTON | BS_CENTER | WS_TABSTOP,
         ControlRow::SIZE_BOTH},
        {IDC_BG_PLACEMENT, "ComboBox", "ComboBox1", 148, 112, 72, 44, C | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP,
         ControlRow::SIZE_WIDTH},
        {IDC_STATIC, "Static", "Расположение", 148, 104, 60, 8, C | SS_LEFT, ControlRow::SIZE_BOTH},
        {IDC_SHEET_PICTURE, "Static", "Picture1", 90, 5, 64, 64, C | SS_BITMAP, ControlRow::SIZE_NONE},
        {IDC_BG_PATTERN, "Button", "Узор", 148, 129, 50, 14, C | BS_PUSHBUTTON | BS_CENTER | WS_TABSTOP,
         ControlRow::SIZE_BOTH},
    };
    ExpectPageTemplate(IDD_SCREEN1, "Фон", rows);
    OnPage([&](HWND, HWND hPage) { ExpectControls(hPage, rows); });
}

TEST_F(Background, OpensWithTheFirstPictureAndStretchSelectedAndNoBox)
{
    OnPage([&](HWND, HWND hPage) {
        ExpectBackgroundAtStart(hPage);
        // The sheet itself is the one dialog expected on this thread; a message box would be a
        // second.
        EXPECT_EQ(ThreadDialogs(GetCurrentThreadId()).size(), 1u) << "no message box";
    });
}

// Scrolls entry k into view with the scroll bar, then clicks it as the mouse does.
void ClickEntry(HWND hList, int k)
{
    RECT r, rClient;
    GetClientRect(hList, &rClient);
    // The rectangle is fetched again on each pass, because scrolling by a line moves the entry.
    // The limit ends the loop even if the entry never comes fully into view; eight single steps
    // are enough for a list of eight entries.
    for (int nScroll = 0; nScroll < 8; nScroll++) {
        SendMessageA(hList, LB_GETITEMRECT, k, (LPARAM)&r);
        // The entry must be visible as a whole, or its middle could lie outside the list and the
        // click would miss it.
        if (r.top >= rClient.top && r.bottom <= rClient.bottom)
            break;
        SendMessageA(hList, WM_VSCROLL, r.top < rClient.top ? SB_LINEUP : SB_LINEDOWN, 0);
    }
    // The entry's rectangle and the mouse messages both use the list's client coordinates, so no
    // conversion is needed.
    LPARAM lPoint = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SendMessageA(hList, WM_LBUTTONDOWN, MK_LBUTTON, lPoint);
    SendMessageA(hList, WM_LBUTTONUP, 0, lPoint);
}

TEST_F(Background, ThePictureFollowsTheListByMouseAndKeys)
{
    OnPage([&](HWND, HWND hPage) {
        HWND hList = GetDlgItem(hPage, IDC_BG_LIST);
        // Each step starts where the one before it ended: End goes to entry 7, and Up from there
        // to 6.
        const struct {
            const char *cHow;
            std::function<void()> act;
            int k;
        } steps[] = {
            {"click Картинка №5", [&] { ClickEntry(hList, 4); }, 4},
            {"End", [&] { SendMessageA(hList, WM_KEYDOWN, VK_END, 0); }, 7},
            {"Up", [&] { SendMessageA(hList, WM_KEYDOWN, VK_UP, 0); }, 6},
            {"click Картинка №1", [&] { ClickEntry(hList, 0); }, 0},
            {"click Картинка №8", [&] { ClickEntry(hList, 7); }, 7},
        };
        for (const auto &step : steps) {
            SCOPED_TRACE(step.cHow);
            // Fetched before the action, since afterwards the control no longer gives out the old
            // handle.
            HBITMAP hBefore = ShownBitmap(hPage, IDC_SHEET_PICTURE);
            EXPECT_TRUE(Boxes(step.act).empty());
            EXPECT_EQ(SendMessageA(hList, LB_GETCURSEL, 0, 0), step.k);
            // The list sorts its entries, so this makes sure that position k still carries the
            // text that belongs to picture k.
            EXPECT_EQ(ListText(hList, step.k), Numbered("Картинка №%d")[step.k]);
            EXPECT_EQ(ShownPicture(hPage, IDC_SHEET_PICTURE), step.k);
            // GetObjectType answers 0 for a handle that no longer names an object.
            EXPECT_EQ(GetObjectType(hBefore), 0u) << "the replaced bitmap is deleted";
        }
    });
}

TEST_F(Background, EveryPlacementChangeShowsItsBoxAndLeavesThePicture)
{
    OnPage([&](HWND hSheet, HWND hPage) {
        HWND hCombo = GetDlgItem(hPage, IDC_BG_PLACEMENT);
        HBITMAP hShown = ShownBitmap(hPage, IDC_SHEET_PICTURE);
        const struct {
            UINT vk;
            int nSel;
        } steps[] = {{VK_UP, 1}, {VK_UP, 0}, {VK_END, 2}, {VK_HOME, 0}};
        // The page opens with entry 2 selected, so the two Up keys give 1 and 0, End gives 2 and
        // Home 0. Each key really changes the selection, and each must bring exactly one box.
        for (auto step : steps) {
            ExpectPageBoxes(Boxes([&] { ComboKey(hCombo, step.vk); }), hSheet, {"Список дополнительных опций"});
            EXPECT_EQ(SendMessageA(hCombo, CB_GETCURSEL, 0, 0), step.nSel);
            EXPECT_EQ(ShownBitmap(hPage, IDC_SHEET_PICTURE), hShown);
            EXPECT_EQ(ShownPicture(hPage, IDC_SHEET_PICTURE), 0);
        }
        // chosen from the dropped-down list with the mouse-less keyboard way: F4, Down, Enter
        ExpectPageBoxes(Boxes([&] {
                            SendMessageA(hCombo, CB_SHOWDROPDOWN, TRUE, 0);
                            ComboKey(hCombo, VK_DOWN);
                            ComboKey(hCombo, VK_RETURN);
                        }),
                        hSheet, {"Список дополнительных опций"});
        // Down moved the selection from 0 to 1. Opening the list, moving and confirming together
        // brought a single box.
        EXPECT_EQ(SendMessageA(hCombo, CB_GETCURSEL, 0, 0), 1);
    });
}

TEST_F(Background, BrowseAndPatternShowTheirBoxesOnEveryClick)
{
    OnPage([&](HWND hSheet, HWND hPage) {
        HBITMAP hShown = ShownBitmap(hPage, IDC_SHEET_PICTURE);
        // The second round shows that the box comes on each click and not just on the first.
        for (int nClick = 0; nClick < 2; nClick++) {
            ExpectPageBoxes(Boxes([&] { SendDlgItemMessageA(hPage, IDC_BG_BROWSE, BM_CLICK, 0, 0); }), hSheet,
                            {"Кнопка для выбора других не красивых картинок"});
            ExpectPageBoxes(Boxes([&] { SendDlgItemMessageA(hPage, IDC_BG_PATTERN, BM_CLICK, 0, 0); }), hSheet,
                            {"Кнопка для выбора узора?"});
        }
        // nothing else changed
        EXPECT_EQ(ShownBitmap(hPage, IDC_SHEET_PICTURE), hShown);
        ExpectBackgroundAtStart(hPage);
        EXPECT_EQ(CurrentPageIndex(hSheet), 0);
    });
}

} // namespace
