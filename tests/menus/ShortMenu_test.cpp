#include "MenuDrive.h"

namespace {

const char *const cShortTexts[] = {"Пунтк1", "Пунтк2", "Пункт3"};

TEST(ShortMenuResource, OnePopupOfThreeItemsWithOneCommand)
{
    HMENU hLoaded = LoadMenuA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDR_SHORTMENU));
    ASSERT_TRUE(hLoaded);
    EXPECT_EQ(GetMenuItemCount(hLoaded), 1);
    EXPECT_EQ(ItemText(hLoaded, 0), "ShortcutMenu");
    HMENU hPopup = GetSubMenu(hLoaded, POS_SHORTMENU);
    ASSERT_TRUE(hPopup);
    EXPECT_EQ(ItemTexts(hPopup), (std::vector<std::string>(std::begin(cShortTexts), std::end(cShortTexts))));
    for (int k = 0; k < 3; k++)
        EXPECT_EQ(GetMenuItemID(hPopup, k), (UINT)CM_SHORTMENU) << k;
    DestroyMenu(hLoaded);
}

// x of a point on the window that the mouse pointer is not near
LONG AwayFromCursor(LONG x)
{
    POINT pCursor;
    GetCursorPos(&pCursor);
    return (pCursor.x > x - 20 && pCursor.x < x + 250) ? x + 280 : x;
}

// Sends WM_CONTEXTMENU for a point and chooses item nItem of the menu that opens with the keyboard.
Chosen ContextChoose(HWND hWnd, LPARAM lParam, int nItem, LRESULT *plrResult)
{
    return ChooseWithKeys(
        hWnd, [&] { *plrResult = SendMessageA(hWnd, WM_CONTEXTMENU, (WPARAM)hWnd, lParam); }, VK_DOWN, nItem + 1);
}

TEST_F(Lab3Window, ContextMenuInTheWindowAndOnTheCaption)
{
    RECT r;
    GetWindowRect(hWnd, &r);
    LONG xCaption = AwayFromCursor(80);
    struct {
        const char *cPlace;
        POINT p;
    } places[] = {
        {"client area", {AwayFromCursor(60), r.top + 200}},
        // on the caption default handling would open the system menu instead
        {"caption", {xCaption, r.top + GetSystemMetrics(SM_CYCAPTION) / 2}},
    };
    for (const auto &place : places) {
        for (int nItem = 0; nItem < 3; nItem++) {
            SCOPED_TRACE(std::string(place.cPlace) + " " + cShortTexts[nItem]);
            LRESULT lrResult = -1;
            Chosen c = ContextChoose(hWnd, MAKELPARAM(place.p.x, place.p.y), nItem, &lrResult);
            EXPECT_EQ(lrResult, 0);
            ASSERT_TRUE(c.hShown);
            EXPECT_EQ(ItemTexts(c.hShown), (std::vector<std::string>(std::begin(cShortTexts), std::end(cShortTexts))));
            EXPECT_EQ(c.rShown.left, place.p.x);
            EXPECT_EQ(c.rShown.top, place.p.y);
            EXPECT_EQ(c.commands, std::vector<WPARAM>{CM_SHORTMENU});
            ASSERT_EQ(c.boxes.size(), 1u);
            ExpectLabBox(c.boxes[0], hWnd, "Это пункт контекстного меню");
        }
    }
    // nothing else opened after the shortcut menu closed
    PumpFor(200);
    for (HWND h : ThreadWindows(GetCurrentThreadId()))
        EXPECT_FALSE(IsWindowVisible(h) && ClassOf(h) == "#32768");
}

TEST_F(Lab3Window, KeyboardRequestAsksForTheMenuAt65535)
{
    LRESULT lrResult = -1;
    Chosen c = ContextChoose(hWnd, (LPARAM)0xFFFFFFFF, 1, &lrResult);
    EXPECT_EQ(lrResult, 0);
    ASSERT_TRUE(c.hShown);
    EXPECT_EQ(ItemText(c.hShown, 0), cShortTexts[0]);
    // asked for at the far corner, the menu is pushed back onto the screen there, not at 0,0 or -1,-1
    EXPECT_GT(c.rShown.left, GetSystemMetrics(SM_CXSCREEN) / 2);
    EXPECT_GT(c.rShown.top, GetSystemMetrics(SM_CYSCREEN) / 2);
    EXPECT_EQ(c.commands, std::vector<WPARAM>{CM_SHORTMENU});
    EXPECT_EQ(c.boxes.size(), 1u);
}

TEST(ShortMenuLifetime, DestroyedWithTheWindow)
{
    HWND hWnd = MainWindowCreate();
    ASSERT_TRUE(hWnd);
    LRESULT lrResult;
    Chosen c = ContextChoose(hWnd, MAKELPARAM(AwayFromCursor(60), 200), 0, &lrResult);
    ASSERT_TRUE(c.hShown);
    EXPECT_TRUE(IsMenu(c.hShown));
    MainWindowDestroy(hWnd);
    EXPECT_FALSE(IsMenu(c.hShown));
}

} // namespace
