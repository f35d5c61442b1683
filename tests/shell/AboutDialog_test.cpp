/*
 * Checks the About dialog in two ways: opened through the main window's command and driven while
 * it is up, and by calling its dialog procedure directly without a window. The driven tests pass
 * their steps to Open, which sends the command inside RunModal and reports whether the dialog
 * closed. Each set of steps therefore has to end with something that closes it.
 */
#include <gtest/gtest.h>
#include "TestSupport.h"
#include "shell/shell.h"

namespace {

class About : public MainWindowTest {
protected:
    // Opens the dialog with the main window's command, runs drive on it; true when it closed.
    bool Open(const std::function<void(HWND)> &drive)
    {
        // Starts at -1 so that the 0 expected below shows the send has returned.
        LRESULT lr = -1;
        bool bDriven = RunModal([&] { lr = SendMessageA(hWnd, WM_COMMAND, CM_ABOUT, 0); }, drive);
        EXPECT_EQ(lr, 0);
        return bDriven;
    }
};

TEST_F(About, TemplateAsGiven)
{
    EXPECT_TRUE(Open([&](HWND hDlg) {
        EXPECT_EQ(WindowText(hDlg), "О...");
        EXPECT_EQ(GetWindow(hDlg, GW_OWNER), hWnd);
        LONG lStyle = GetWindowLongA(hDlg, GWL_STYLE);
        EXPECT_FALSE(lStyle & WS_SYSMENU) << "no close box";
        EXPECT_TRUE(GetWindowLongA(hDlg, GWL_EXSTYLE) & WS_EX_CONTEXTHELP);
        HWND hButton = GetDlgItem(hDlg, IDC_ABOUT_LUCK);
        ASSERT_TRUE(hButton);
        EXPECT_EQ(WindowText(hButton), "Удачи!");
        LONG lButton = GetWindowLongA(hButton, GWL_STYLE);
        EXPECT_TRUE(lButton & WS_TABSTOP);
        // Button types are values within a mask, not separate bits, so they are compared after
        // masking.
        EXPECT_EQ(lButton & BS_TYPEMASK, BS_PUSHBUTTON) << "not a default button";
        // Position and size are in dialog units; MapDialogRect turns them into pixels for the
        // dialog's own font.
        RECT r = {168, 52, 168 + 50, 52 + 14};
        MapDialogRect(hDlg, &r);
        RECT rb;
        GetWindowRect(hButton, &rb);
        // Treats the rectangle as two corner points and moves both from screen to client
        // coordinates, to match r.
        MapWindowPoints(NULL, hDlg, (POINT *)&rb, 2);
        EXPECT_EQ(rb.left, r.left);
        EXPECT_EQ(rb.top, r.top);
        EXPECT_EQ(rb.right - rb.left, r.right - r.left);
        int nTabStops = 0, nStatics = 0;
        bool bCourse = false;
        for (HWND h : ChildWindows(hDlg)) {
            if (GetWindowLongA(h, GWL_STYLE) & WS_TABSTOP)
                nTabStops++;
            if (!_stricmp(ClassOf(h).c_str(), "Static")) {
                nStatics++;
                // One of the four static texts has to match; the others are only counted.
                bCourse |= WindowText(h) == "Лабораторные работы по курсу 'Программное обеспечение'";
            }
        }
        EXPECT_EQ(nTabStops, 1);
        EXPECT_EQ(nStatics, 4);
        EXPECT_TRUE(bCourse);
        ClickButton(hDlg, IDC_ABOUT_LUCK);
    }));
}

TEST_F(About, ButtonAndCloseRequestCloseItEscDoesNot)
{
    EXPECT_TRUE(Open([&](HWND hDlg) { ClickButton(hDlg, IDC_ABOUT_LUCK); }));
    EXPECT_TRUE(Open([&](HWND hDlg) { PostMessageA(hDlg, WM_CLOSE, 0, 0); }));
    EXPECT_TRUE(Open([&](HWND hDlg) {
        // Esc arrives as IDCANCEL; so do other commands: none closes the dialog
        SendMessageA(hDlg, WM_COMMAND, IDCANCEL, 0);
        SendMessageA(hDlg, WM_KEYDOWN, VK_ESCAPE, 0);
        SendMessageA(hDlg, WM_COMMAND, IDOK, 0);
        PumpFor(100);
        EXPECT_TRUE(IsWindowVisible(hDlg));
        // The dialog is still open after the ignored commands, so the steps close it themselves.
        PostMessageA(hDlg, WM_CLOSE, 0, 0);
    }));
}

TEST(AboutProcedure, ResultsAsDeclared)
{
    // Messages it does not handle, WM_INITDIALOG among them, answer FALSE; commands TRUE.
    EXPECT_EQ(AboutDialog(NULL, WM_INITDIALOG, 0, 0), FALSE);
    EXPECT_EQ(AboutDialog(NULL, WM_PAINT, 0, 0), FALSE);
    EXPECT_EQ(AboutDialog(NULL, WM_COMMAND, IDCANCEL, 0), TRUE);
}

} // namespace
