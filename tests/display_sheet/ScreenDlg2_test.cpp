/*
 * Drives the screensaver page inside the running property sheet and reads the results back from
 * its controls. Each test hands OnPage a function; OnPage opens the sheet, steps to the second
 * page, runs the function and presses Cancel, so each test starts from a new sheet. Input goes in
 * as key, character and mouse messages or button clicks, and actions are wrapped in Boxes where
 * the message boxes they raise matter. The small helpers before the interval test imitate a user
 * at the number field and measure whether its text fits.
 */
#include "SheetDrive.h"

namespace {

// The screensaver page, open in the real sheet; drive(hSheet, hPage) runs on it, then the sheet is cancelled.
class Saver : public SheetTest {
protected:
    void OnPage(const std::function<void(HWND, HWND)> &drive)
    {
        Open([&](HWND hSheet) {
            HWND hPage = GoToPage(hSheet, 1);
            drive(hSheet, hPage);
            // Ends the sheet's modal loop, without which the command that opened it would not
            // return. Boxes raised by the press are not checked.
            Press(hSheet, PSBTN_CANCEL);
        });
    }
};

TEST_F(Saver, TemplateAsGiven)
{
    const DWORD C = WS_CHILD | WS_VISIBLE;
    // Rows stand in tab order, and three labels share IDC_STATIC, so position tells them apart.
    // The combo box's template height includes its drop-down list, hence the width-only
    // comparison; the up-down and the picture are checked for place but not for live size.
    const std::vector<ControlRow> rows = {
        {IDC_SAVER_GROUP, "Button", "Заставка", 8, 68, 228, 42, C | BS_GROUPBOX | WS_GROUP, ControlRow::SIZE_BOTH},
        {IDC_STATIC, "Static", "Интервал", 12, 94, 36, 8, C | SS_LEFT, ControlRow::SIZE_BOTH},
        {IDC_SAVER_POWERGROUP, "Button", "Энергосбережение", 8, 112, 228, 42, C | BS_GROUPBOX | WS_GROUP,
         ControlRow::SIZE_BOTH},
        {IDC_STATIC, "Static", "Для изменения параметров монитора нажмите кнопку 'Питание'", 12, 124, 140, 20,
         C | SS_LEFT, ControlRow::SIZE_BOTH},
        {IDC_SAVER_LIST, "ComboBox", "ComboBox1", 12, 76, 88, 76, C | CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP,
         ControlRow::SIZE_WIDTH},
        {IDC_SAVER_INTERVAL, "Edit", "10", 48, 92, 20, 13, C | ES_NUMBER | WS_BORDER | WS_TABSTOP,
         ControlRow::SIZE_BOTH},
        {IDC_SAVER_SPIN, "msctls_updown32", "UpDown1", 68, 92, 11, 13,
         C | UDS_SETBUDDYINT | UDS_AUTOBUDDY | UDS_NOTHOUSANDS, ControlRow::SIZE_NONE},
        {IDC_STATIC, "Static", "мин.", 82, 94, 20, 8, C | SS_LEFT, ControlRow::SIZE_BOTH},
        {IDC_SAVER_POWER, "Button", "Питание...", 180, 132, 50, 14, C | BS_PUSHBUTTON | BS_CENTER | WS_TABSTOP,
         ControlRow::SIZE_BOTH},
        {IDC_SAVER_PASSWORD, "Button", "Защита паролем", 128, 92, 76, 12, C | BS_AUTOCHECKBOX | WS_TABSTOP,
         ControlRow::SIZE_BOTH},
        {IDC_SAVER_PREVIEW, "Button", "Просмотр", 176, 76, 50, 14, C | BS_PUSHBUTTON | BS_CENTER | WS_TABSTOP,
         ControlRow::SIZE_BOTH},
        {IDC_SAVER_SETTINGS, "Button", "Параметры", 112, 76, 50, 14, C | BS_PUSHBUTTON | BS_CENTER | WS_TABSTOP,
         ControlRow::SIZE_BOTH},
        {IDC_SHEET_PICTURE, "Static", "Picture1", 90, 5, 64, 64, C | SS_BITMAP, ControlRow::SIZE_NONE},
    };
    ExpectPageTemplate(IDD_SCREEN2, "Заставка", rows);
    OnPage([&](HWND, HWND hPage) { ExpectControls(hPage, rows); });
}

TEST_F(Saver, OpensWithTheFirstScreensaverTenMinutesAndNoBox)
{
    OnPage([&](HWND hSheet, HWND hPage) {
        ExpectSaverAtStart(hPage);
        // The sheet itself is the one dialog counted; a message box would make it two.
        EXPECT_EQ(ThreadDialogs(GetCurrentThreadId()).size(), 1u) << "no message box";
        EXPECT_TRUE(WaitButtons(hSheet, wbPage2)) << "Back and Next";
    });
}

TEST_F(Saver, ThePictureFollowsTheScreensaver)
{
    OnPage([&](HWND, HWND hPage) {
        HWND hCombo = GetDlgItem(hPage, IDC_SAVER_LIST);
        // Moves down to the last entry and back to the first. ComboSelect goes by single key
        // presses, so from 2 to 7 the pictures between are loaded and replaced as well.
        for (int k : {2, 7, 6, 0}) {
            SCOPED_TRACE(testing::Message() << "Заствка №" << k + 1);
            HBITMAP hBefore = ShownBitmap(hPage, IDC_SHEET_PICTURE);
            EXPECT_TRUE(Boxes([&] { ComboSelect(hCombo, k); }).empty());
            EXPECT_EQ(WindowText(hCombo), Numbered("Заствка №%d")[k]);
            EXPECT_EQ(ShownPicture(hPage, IDC_SHEET_PICTURE), k);
            EXPECT_EQ(GetObjectType(hBefore), 0u) << "the replaced bitmap is deleted";
        }
        // typing into the field selects nothing and changes no picture
        HBITMAP hShown = ShownBitmap(hPage, IDC_SHEET_PICTURE);
        COMBOBOXINFO cbi = {};
        // GetComboBoxInfo needs the size set beforehand; hwndItem is then the edit field inside
        // the combo box.
        cbi.cbSize = sizeof cbi;
        GetComboBoxInfo(hCombo, &cbi);
        // The characters spell an existing entry, yet the picture must stay. The BYTE cast keeps
        // Cyrillic letters from being sign-extended where char is signed.
        for (char c : std::string("Заствка №5"))
            SendMessageA(cbi.hwndItem, WM_CHAR, (BYTE)c, 0);
        EXPECT_EQ(ShownBitmap(hPage, IDC_SHEET_PICTURE), hShown);
        EXPECT_EQ(GetObjectType(hShown), (DWORD)OBJ_BITMAP);
    });
}

// A click on one arrow of the up-down control, as the mouse gives it.
void SpinClick(HWND hSpin, bool bUp)
{
    RECT r;
    GetClientRect(hSpin, &r);
    // The upper half is the up arrow and the lower half the down arrow, so the click lands
    // mid-arrow: at height 20, y is 5 or 15.
    LPARAM lPoint = MAKELPARAM(r.right / 2, bUp ? r.bottom / 4 : r.bottom * 3 / 4);
    SendMessageA(hSpin, WM_LBUTTONDOWN, MK_LBUTTON, lPoint);
    // Released at once, so that the press counts as one step and not as an arrow held down to
    // repeat.
    SendMessageA(hSpin, WM_LBUTTONUP, 0, lPoint);
}

// Digits typed into the field as the keyboard gives them, over its whole text.
void TypeInto(HWND hEdit, const char *cTyped)
{
    // With everything selected, the first digit replaces the old text. An empty cTyped would leave
    // that text as it was.
    SendMessageA(hEdit, EM_SETSEL, 0, -1);
    for (const char *p = cTyped; *p; p++)
        SendMessageA(hEdit, WM_CHAR, (BYTE)*p, 0);
}

// Whether the field shows its whole text: from its first character on, its last one inside the
// format rectangle.
testing::AssertionResult ShownWhole(HWND hEdit)
{
    std::string cText = WindowText(hEdit);
    if (cText.empty())
        return testing::AssertionFailure() << "the field is empty";
    // For a single-line edit this message gives the index of the first visible character, so
    // anything but 0 means the text has scrolled to the left.
    LRESULT nFirst = SendMessageA(hEdit, EM_GETFIRSTVISIBLELINE, 0, 0);
    if (nFirst != 0)
        return testing::AssertionFailure() << "\"" << cText << "\" shows from its character " << nFirst;
    RECT rFormat;
    SendMessageA(hEdit, EM_GETRECT, 0, (LPARAM)&rFormat);
    LRESULT lFirst = SendMessageA(hEdit, EM_POSFROMCHAR, 0, 0);
    // The position is that of a character's left edge, so the last one's width is measured below
    // and added. The empty text was turned away above, which keeps size() - 1 from wrapping.
    LRESULT lLast = SendMessageA(hEdit, EM_POSFROMCHAR, cText.size() - 1, 0);
    HDC hdc = GetDC(hEdit);
    // A fresh device context has the system font, and a width measured in that would not match the
    // field's.
    HGDIOBJ hOld = SelectObject(hdc, (HGDIOBJ)SendMessageA(hEdit, WM_GETFONT, 0, 0));
    SIZE size;
    GetTextExtentPoint32A(hdc, &cText.back(), 1, &size);
    SelectObject(hdc, hOld);
    ReleaseDC(hEdit, hdc);
    // The coordinates are signed 16-bit values: a character three pixels left of the edge arrives
    // as 65533 and must read as -3.
    int xFirst = (short)LOWORD(lFirst), xEnd = (short)LOWORD(lLast) + size.cx;
    if (xFirst < rFormat.left || xEnd > rFormat.right)
        return testing::AssertionFailure() << "\"" << cText << "\" takes " << xFirst << ".." << xEnd << " of "
                                           << rFormat.left << ".." << rFormat.right;
    return testing::AssertionSuccess();
}

TEST_F(Saver, TheIntervalStopsAtZeroAndAt9999WithoutSeparatorAndShowsWhole)
{
    OnPage(
        [&](HWND, HWND hPage) {
            HWND hSpin = GetDlgItem(hPage, IDC_SAVER_SPIN), hEdit = GetDlgItem(hPage, IDC_SAVER_INTERVAL);
            // The steps build on one another: a null cTyped goes on from the value the step before
            // left. So "9998" and an up click give 9999, and two more clicks must stay there.
            const struct {
                const char *cTyped;
                int nStep; // +1 the up arrow, -1 the down arrow, 0 none
                const char *cShown;
            } steps[] =
                {
                    {nullptr, +1, "11"}, // from the start value: each step goes ahead
                    {nullptr, -1, "10"}, {"9998", +1, "9999"}, {nullptr, +1, "9999"}, {nullptr, +1, "9999"},
                    {"1", -1, "0"},      {nullptr, -1, "0"},   {"999", +1, "1000"},   {"1001", +1, "1002"},
                    {"9999", 0, "9999"}, // every digit of the largest value is taken when typed
                };
            for (auto step : steps) {
                SCOPED_TRACE(testing::Message() << (step.cTyped ? step.cTyped : "the last value") << " and "
                                                << (step.nStep > 0   ? "up"
                                                    : step.nStep < 0 ? "down"
                                                                     : "no step"));
                if (step.cTyped)
                    TypeInto(hEdit, step.cTyped);
                if (step.nStep)
                    SpinClick(hSpin, step.nStep > 0);
                EXPECT_EQ(WindowText(hEdit), step.cShown);
                EXPECT_TRUE(ShownWhole(hEdit));
            }
            // The empty function raises nothing itself, so a box collected here would come from
            // the steps above.
            EXPECT_TRUE(Boxes([] {}).empty());
        });
}

TEST_F(Saver, CheckingPasswordProtectionAsksEveryTimeClearingIsQuiet)
{
    OnPage([&](HWND hSheet, HWND hPage) {
        auto Click = [&] { return Boxes([&] { SendDlgItemMessageA(hPage, IDC_SAVER_PASSWORD, BM_CLICK, 0, 0); }); };
        // The second round shows that the question is not asked just once per sheet.
        for (int nRound = 0; nRound < 2; nRound++) {
            ExpectPageBoxes(Click(), hSheet, {"Вы в это ещё верите?"});
            EXPECT_EQ(SendDlgItemMessageA(hPage, IDC_SAVER_PASSWORD, BM_GETCHECK, 0, 0), BST_CHECKED);
            EXPECT_TRUE(Click().empty());
            EXPECT_EQ(SendDlgItemMessageA(hPage, IDC_SAVER_PASSWORD, BM_GETCHECK, 0, 0), BST_UNCHECKED);
        }
    });
}

TEST_F(Saver, TheThreeButtonsShareOneBox)
{
    OnPage([&](HWND hSheet, HWND hPage) {
        HBITMAP hShown = ShownBitmap(hPage, IDC_SHEET_PICTURE);
        // The first button comes round again at the end, to show that the box also appears on a
        // repeated press.
        for (int id : {IDC_SAVER_POWER, IDC_SAVER_PREVIEW, IDC_SAVER_SETTINGS, IDC_SAVER_POWER}) {
            SCOPED_TRACE(testing::Message() << "button " << id);
            ExpectPageBoxes(Boxes([&] { SendDlgItemMessageA(hPage, id, BM_CLICK, 0, 0); }), hSheet,
                            {"Какие-то другие кнопки..."});
        }
        EXPECT_EQ(ShownBitmap(hPage, IDC_SHEET_PICTURE), hShown);
        // None of the presses may have altered the list, the interval or the check box either.
        ExpectSaverAtStart(hPage);
    });
}

} // namespace
